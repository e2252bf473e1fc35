#include "gl/imageops/Histogram.h"
#include "gl/imageops/MinMax.h"
#include "gl/nylpp/Texture.h"
#include "gl/tests/GlStorageFixture.h"

#include <random>

namespace Zdk {
namespace {

using NYLpp::Texture;
using NYLpp::Texture2DDesc;

class ImageOpsTest : public Testing::GlStorageTest {
protected:
    Texture randomRgba8(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t>& bytes, std::uint32_t seed)
    {
        std::mt19937 random(seed);
        bytes.resize(std::size_t(w) * h * 4);
        for (auto& b : bytes)
            b = std::uint8_t(random() % 200 + 20);
        return Texture(storage(), Texture2DDesc{w, h, 0, NYLpp::FormatRGBA8}, bytes.data());
    }
};

TEST_F(ImageOpsTest, MinMaxEqualsACpuScanOnBothPathsAndOddSizes)
{
    struct Case {
        std::uint32_t w, h;
        bool gpu;
    };
    for (const Case c : {Case{63, 100, false}, Case{64, 64, true}, Case{65, 65, true}, Case{301, 129, true}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        std::vector<std::uint8_t> bytes;
        Texture texture = randomRgba8(c.w, c.h, bytes, c.w);
        // The extremes sit in the last column and row, which odd halvings
        // must not drop.
        const std::size_t corner = (std::size_t(c.h - 1) * c.w + (c.w - 1)) * 4;
        bytes[corner] = 255;
        bytes[corner + 1] = 3;
        texture.uploadFromMemory(bytes.data());
        ChannelMinMax expected;
        expected = computeMinMaxOnCpu(bytes.data(), NYLpp::FormatRGBA8, c.w, std::uint64_t(c.w) * 4, c.h);
        ASSERT_EQ(expected.max[0], 255.f);
        ASSERT_EQ(expected.min[1], 3.f);
        const ChannelMinMax result = computeMinMax(storage(), texture);
        const float scale = c.gpu ? 1.f / 255.f : 1.f; // the GPU samples normalised values
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(result.max[i], expected.max[i] * scale, 1e-6f) << "channel " << i;
            EXPECT_NEAR(result.min[i], expected.min[i] * scale, 1e-6f) << "channel " << i;
        }
    }
}

TEST_F(ImageOpsTest, MinMaxOfFloatsKeepsNaNsOutAndRefusesEmptyTextures)
{
    const float texels[] = {2.f, std::numeric_limits<float>::quiet_NaN(), -7.5f, 4.f};
    const ChannelMinMax r = computeMinMaxOnCpu(reinterpret_cast<const std::uint8_t*>(texels), NYLpp::FormatR32F, 4, 16, 1);
    EXPECT_EQ(r.max[0], 4.f);
    EXPECT_EQ(r.min[0], -7.5f);
    EXPECT_EQ(computeMinMaxOnCpu(reinterpret_cast<const std::uint8_t*>(texels), 45, 1, 16, 1).max[0], 0.f)
        << "three-channel rows are not supported";
    Texture empty;
    EXPECT_THROW(computeMinMax(storage(), empty), std::invalid_argument);
}

TEST_F(ImageOpsTest, HistogramEqualsACpuCount)
{
    constexpr std::uint32_t w = 97, h = 61;
    std::vector<std::uint8_t> bytes;
    Texture texture = randomRgba8(w, h, bytes, 5);
    for (std::size_t i = 0; i < 40; ++i)
        bytes[i * 4 * 13 + 3] = 0; // transparent texels are not counted
    texture.uploadFromMemory(bytes.data());
    HistogramBins bins;
    computeHistogram(storage(), texture, bins, 256, 0.f, 1.f);

    std::vector<std::array<double, 3>> perChannel(256, {0, 0, 0});
    std::vector<double> combined(256, 0);
    for (std::size_t t = 0; t < std::size_t(w) * h; ++t) {
        const std::uint8_t* p = &bytes[t * 4];
        if (p[3] == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            perChannel[p[c]][c] += 1;
        const float mean = (p[0] / 255.f + p[1] / 255.f + p[2] / 255.f) * 0.33333333f;
        combined[std::size_t(std::floor(mean * 255.f + 0.5f))] += 1;
    }
    EXPECT_EQ(bins.perChannel, perChannel);
    double total = 0, expectedTotal = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        total += bins.combined[i];
        expectedTotal += combined[i];
        EXPECT_NEAR(bins.combined[i], combined[i], 2.0) << "bin " << i; // means on a bin edge may round apart
    }
    EXPECT_EQ(total, expectedTotal);
    EXPECT_EQ(expectedTotal, double(w * h - 40));
}

TEST_F(ImageOpsTest, HistogramCountsEveryTexelOfMapsBeyondFloatPrecisionOfTheirIndex)
{
    // 4097 x 4099 texels: more than 2^24, so texel addresses computed in
    // floating point would collide. All in one bin, spread over 16 columns.
    constexpr std::uint32_t w = 4097, h = 4099;
    Texture texture(storage(), Texture2DDesc{w, h, 0, NYLpp::FormatR8});
    texture.clear(std::array<float, 4>{128.f / 255.f, 0, 0, 0});
    HistogramBins bins;
    computeHistogram(storage(), texture, bins, 256, 0.f, 1.f);
    EXPECT_EQ(bins.perChannel[128][0], double(w) * h);
    EXPECT_EQ(bins.combined[128], double(w) * h) << "a grey source's mean is its value";
}

TEST_F(ImageOpsTest, HistogramRefusesDegenerateRequests)
{
    Texture texture(storage(), Texture2DDesc{4, 4, 0, NYLpp::FormatRGBA8});
    HistogramBins bins;
    EXPECT_THROW(computeHistogram(storage(), texture, bins, 1, 0.f, 1.f), std::invalid_argument);
    EXPECT_THROW(computeHistogram(storage(), texture, bins, 256, 0.5f, 0.5f), std::invalid_argument);
    EXPECT_THROW(computeHistogram(storage(), texture, bins, 256, 0.f, std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
}

} // namespace
} // namespace Zdk
