#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/surfaces/Surface.h"
#include "zdkqt/tests/PixelReference.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;
namespace Ref = Zdk::Testing;

namespace {

// A copy of `source` whose rows are `extra` bytes longer than they need, so
// that the vector kernels (which want pitches in multiples of 16) stand aside.
Surface withPaddedRows(const Surface& source, std::int64_t extra)
{
    SurfaceLayout layout = source.layout;
    layout.pitch = source.rowBytes() + extra;
    Surface padded(layout, surfaceAlignment);
    source.copyTo(padded);
    return padded;
}

// Checks every pixel of `converted` against the reference rules.
void expectMatchesReference(const Surface& source, const Surface& converted, bool exact)
{
    ASSERT_FALSE(converted.isEmpty());
    ASSERT_EQ(converted.size(), source.size());
    const int from = Ref::typeIndex(source.format()), to = Ref::typeIndex(converted.format());
    const std::uint32_t channels = pixelFormatChannelCount(converted.format());
    const std::size_t bytes = pixelFormatBytesPerComponent(converted.format());
    int mismatches = 0;
    for (std::uint32_t y = 0; y < source.height(); ++y) {
        for (std::uint32_t x = 0; x < source.width(); ++x) {
            const auto expected = Ref::referencePixel(source, converted.format(), x, y);
            for (std::uint32_t c = 0; c < channels; ++c) {
                const Ref::Raw actual = Ref::loadRaw(converted.row(y) + (std::size_t(x) * channels + c) * bytes, to);
                const bool same = exact ? actual == expected[c] : Ref::componentMatches(from, to, expected[c], actual);
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << pixelFormatName(source.format()).toStdString() << " -> "
                                  << pixelFormatName(converted.format()).toStdString() << " pixel " << x << "," << y
                                  << " channel " << c << ": " << actual << " instead of " << expected[c];
            }
        }
    }
}

} // namespace

TEST(PixelFormatConversionTest, EveryPairMatchesTheScalarRulesOnRandomImages)
{
    std::mt19937 random(2024);
    for (std::uint32_t from = PF_LUM8; from <= PF_RGBA32F; ++from) {
        const Surface source = withPaddedRows(Ref::randomSurface(7, 3, PixelFormat(from), random), 1);
        for (std::uint32_t to = PF_LUM8; to <= PF_RGBA32F; ++to) {
            Surface converted;
            source.convertTo(converted, PixelFormat(to));
            expectMatchesReference(source, converted, true);
        }
    }
}

TEST(PixelFormatConversionTest, VectorPathsAgreeWithTheScalarRulesApartFromTheNamedLastBits)
{
    // Pairs whose grey is taken after the component change are left to the
    // scalar test: a last-bit difference there moves the grey further. Width
    // 64 gives every format a pitch in multiples of 16; width 68 also leaves
    // values after the last whole block for the wider formats.
    std::mt19937 random(7);
    for (std::uint32_t from = PF_LUM8; from <= PF_RGBA32F; ++from) {
      for (const std::uint32_t width : {64u, 68u}) {
        const Surface source = Ref::randomSurface(width, 2, PixelFormat(from), random);
        for (std::uint32_t to = PF_LUM8; to <= PF_RGBA32F; ++to) {
            const std::uint32_t in = pixelFormatChannelCount(PixelFormat(from));
            const std::uint32_t out = pixelFormatChannelCount(PixelFormat(to));
            if (in >= 3 && out <= 2)
                continue;
            Surface converted;
            source.convertTo(converted, PixelFormat(to));
            expectMatchesReference(source, converted, false);
        }
      }
    }
}

TEST(PixelFormatConversionTest, StatedExamples)
{
    Surface bgra;
    makeSurface<std::uint8_t>(1, 1, PF_RGB8, {10, 20, 30}).convertTo(bgra, PF_BGRA8);
    EXPECT_EQ(pixelValues<std::uint8_t>(bgra), (std::vector<std::uint8_t>{30, 20, 10, 255}));

    Surface rgba16;
    makeSurface<std::uint8_t>(1, 1, PF_BGRA8, {30, 20, 10, 128}).convertTo(rgba16, PF_RGBA16);
    EXPECT_EQ(pixelValues<std::uint16_t>(rgba16), (std::vector<std::uint16_t>{2570, 5140, 7710, 32896}));

    Surface grey16;
    makeSurface<std::uint16_t>(2, 1, PF_RGB16, {0, 0, 1, 0, 1, 1}).convertTo(grey16, PF_LUM16);
    EXPECT_EQ(pixelValues<std::uint16_t>(grey16), (std::vector<std::uint16_t>{0, 1}));

    Surface withAlpha;
    makeSurface<std::uint16_t>(1, 1, PF_LUMALPHA16F, {0x3800, 0x3400}).convertTo(withAlpha, PF_RGBA16F);
    EXPECT_EQ(pixelValues<std::uint16_t>(withAlpha), (std::vector<std::uint16_t>{0x3800, 0x3800, 0x3800, 0x3400}));

    Surface dropped;
    makeSurface<float>(1, 1, PF_RGBA32F, {1.0f, 0.5f, 0.0f, 0.25f}).convertTo(dropped, PF_RGB8);
    EXPECT_EQ(pixelValues<std::uint8_t>(dropped), (std::vector<std::uint8_t>{255, 128, 0}));
}

TEST(PixelFormatConversionTest, EqualFormatsCopyIntoAFreshPackedAllocation)
{
    SurfaceLayout padded(3, 2, PF_RGB8);
    padded.pitch = 16;
    Surface source(padded, surfaceAlignment);
    source.fill(0.2f, 0.4f, 0.6f, 1.0f);
    Surface copy;
    source.convertTo(copy, PF_RGB8);
    EXPECT_NE(copy.data, source.data);
    EXPECT_EQ(copy.pitch(), 9);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.data) % 64, 0u);
    EXPECT_EQ(pixelValues<std::uint8_t>(copy), pixelValues<std::uint8_t>(source));
}

TEST(PixelFormatConversionTest, UnknownFormatsGiveNoUnwrittenPixels)
{
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    const Surface unknown(bytes, SurfaceLayout(2, 2, PF_UNKNOWN));
    Surface fromUnknown;
    unknown.convertTo(fromUnknown, PF_LUM8);
    EXPECT_EQ(pixelValues<std::uint8_t>(fromUnknown), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    Surface toUnknown;
    makeSurface<std::uint8_t>(1, 1, PF_LUM8, {9}).convertTo(toUnknown, PF_UNKNOWN);
    EXPECT_TRUE(toUnknown.isEmpty());
    EXPECT_EQ(toUnknown.byteSize(), 0u);
}

TEST(PixelFormatConversionTest, ConvertIntoAnEmptyDestinationAllocatesItsFormat)
{
    const auto source = makeSurface<std::uint8_t>(2, 1, PF_BGR8, {30, 20, 10, 3, 2, 1});
    Surface rgba;
    rgba.layout.format = PF_RGBA16;
    source.convertInto(rgba);
    EXPECT_EQ(rgba.format(), PF_RGBA16);
    EXPECT_EQ(pixelValues<std::uint16_t>(rgba),
              (std::vector<std::uint16_t>{2570, 5140, 7710, 65535, 257, 514, 771, 65535}));
}
