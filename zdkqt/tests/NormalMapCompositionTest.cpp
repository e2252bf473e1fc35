#include "zdkqt/image/HeightToNormal.h"
#include "zdkqt/image/NormalMapComposition.h"
#include "zdkqt/image/NormalMapCompositionKernels.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

using namespace Zdk;
using namespace Zdk::Surfaces;
using Zdk::NormalMapKernels::Build;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixel4;

namespace {

class NormalMapCompositionTest : public ::testing::TestWithParam<Build> {
protected:
    Surface combine(const Surface& base, const Surface& height, const Surface& detail, bool flipBase = false,
                    bool flipOutput = false) const
    {
        return NormalMapKernels::combineNormalMapsWith(GetParam(), base, height, detail, flipBase, flipOutput);
    }

    // The SSE4.1 build uses estimates with a relative error of about 2^-12.
    static constexpr float tolerance = 2e-3f;

    static void expectEncoded(const Surface& output, std::uint32_t x, std::uint32_t y, float nx, float ny, float nz)
    {
        const auto p = pixel4(output, x, y);
        EXPECT_NEAR(p[0], nx * 0.5f + 0.5f, tolerance);
        EXPECT_NEAR(p[1], ny * 0.5f + 0.5f, tolerance);
        EXPECT_NEAR(p[2], nz * 0.5f + 0.5f, tolerance);
        EXPECT_EQ(p[3], 1.0f);
    }
};

// An encoded, premultiplied pixel for the unit direction n at coverage a.
std::vector<float> encodedPixel(float nx, float ny, float nz, float a)
{
    return {(nx + 1.0f) * 0.5f * a, (ny + 1.0f) * 0.5f * a, (nz + 1.0f) * 0.5f * a, a};
}

Surface onePixel(const std::vector<float>& values)
{
    return makeSurface(1, 1, PF_RGBA32F, values);
}

} // namespace

TEST_P(NormalMapCompositionTest, OnlyHeightNormalsAreEncodedWithTheChosenGreen)
{
    const float s = std::sqrt(0.5f);
    const Surface height = onePixel({0.0f, s, s, 1.0f});
    expectEncoded(combine({}, height, {}), 0, 0, 0.0f, s, s);
    expectEncoded(combine({}, height, {}, false, true), 0, 0, 0.0f, -s, s);
    EXPECT_TRUE(combine({}, {}, {}).isEmpty());
}

TEST_P(NormalMapCompositionTest, FlatBaseReturnsTheDetailNormal)
{
    const float d[3] = {0.36f, -0.48f, 0.8f};
    const Surface detail = onePixel(encodedPixel(d[0], d[1], d[2], 1.0f));
    for (const auto& base : {encodedPixel(0, 0, 1, 1.0f), encodedPixel(0, 0, 1, 0.5f), std::vector<float>{0.3f, 0.9f, 0.1f, 0.0f}}) {
        const Surface output = combine(onePixel(base), {}, detail);
        expectEncoded(output, 0, 0, d[0], d[1], d[2]);
    }
    // A fully transparent base is the same as no base at all.
    expectEncoded(combine({}, {}, detail), 0, 0, d[0], d[1], d[2]);
}

TEST_P(NormalMapCompositionTest, FlatDetailReturnsTheBaseAndGreenFlipRoundTrips)
{
    const float n[3] = {-0.6f, 0.0f, 0.8f};
    const float m[3] = {0.0f, 0.6f, 0.8f};
    const Surface base = makeSurface(2, 1, PF_RGBA32F, [&] {
        auto p = encodedPixel(n[0], n[1], n[2], 1.0f);
        auto q = encodedPixel(m[0], -m[1], m[2], 1.0f); // stored with green pointing down
        p.insert(p.end(), q.begin(), q.end());
        return p;
    }());
    const Surface flatDetail = makeSurface(2, 1, PF_RGBA32F, [] {
        auto p = encodedPixel(0, 0, 1, 1.0f);
        p.insert(p.end(), p.begin(), p.end());
        return p;
    }());
    const Surface output = combine(base, {}, flatDetail, true, true);
    expectEncoded(output, 0, 0, n[0], -n[1], n[2]);
    expectEncoded(output, 1, 0, m[0], -m[1], m[2]);
    // Reading the output back with the same flip gives the base's own encoding.
    const Surface roundTrip = combine(output, {}, {}, true, true);
    for (std::uint32_t x = 0; x < 2; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pixel4(roundTrip, x, 0)[c], pixel4(base, x, 0)[c], tolerance);
}

TEST_P(NormalMapCompositionTest, PartialCoverageScalesTheTiltKeepingTheAzimuth)
{
    const float tilt = std::numbers::pi_v<float> / 3.0f;
    const float azimuth = 0.7f;
    const auto base = encodedPixel(std::sin(tilt) * std::cos(azimuth), std::sin(tilt) * std::sin(azimuth),
                                   std::cos(tilt), 0.5f);
    const Surface output = combine(onePixel(base), {}, {});
    const float half = tilt / 2.0f;
    expectEncoded(output, 0, 0, std::sin(half) * std::cos(azimuth), std::sin(half) * std::sin(azimuth), std::cos(half));
}

TEST_P(NormalMapCompositionTest, ReorientsDetailOntoTheBaseNormal)
{
    // A base tilted about y by 30 degrees carries a flat height normal unchanged
    // and rotates a detail normal by the same rotation.
    const float tilt = std::numbers::pi_v<float> / 6.0f;
    const Surface base = onePixel(encodedPixel(std::sin(tilt), 0.0f, std::cos(tilt), 1.0f));
    const Surface flatHeight = onePixel({0.0f, 0.0f, 1.0f, 1.0f});
    expectEncoded(combine(base, flatHeight, {}), 0, 0, std::sin(tilt), 0.0f, std::cos(tilt));
    const Surface detail = onePixel(encodedPixel(std::sin(tilt), 0.0f, std::cos(tilt), 1.0f));
    expectEncoded(combine(base, flatHeight, detail), 0, 0, std::sin(2 * tilt), 0.0f, std::cos(2 * tilt));
    expectEncoded(combine({}, flatHeight, detail), 0, 0, std::sin(tilt), 0.0f, std::cos(tilt));
}

TEST_P(NormalMapCompositionTest, RefusesInputsOfDifferentSizes)
{
    const Surface small = onePixel(encodedPixel(0, 0, 1, 1.0f));
    const Surface large = makeSurface(2, 2, PF_RGBA32F, std::vector<float>(16, 0.5f));
    EXPECT_TRUE(combine(small, {}, large).isEmpty());
    EXPECT_TRUE(combine(large, small, {}).isEmpty());
}

TEST_P(NormalMapCompositionTest, ReadsOtherFormatsAndBottomUpRows)
{
    // Eight-bit base stored bottom up: row 0 tilted right, row 1 flat.
    Surface base = makeSurface<std::uint8_t>(1, 2, PF_RGBA8, {128, 128, 255, 255, 219, 128, 219, 255});
    base.flipVertically();
    const Surface output = combine(base, {}, {});
    ASSERT_EQ(output.height(), 2u);
    EXPECT_GT(pixel4(output, 0, 0)[0], 0.8f);
    EXPECT_NEAR(pixel4(output, 0, 1)[0], 0.5f, 0.01f);
}

TEST_P(NormalMapCompositionTest, ReadsFloatRowsWithAnOddPitch)
{
    const auto pixel = encodedPixel(0.6f, 0.0f, 0.8f, 1.0f);
    std::vector<std::uint8_t> bytes(2 * 17 + 1);
    for (int y = 0; y < 2; ++y)
        std::memcpy(bytes.data() + 1 + y * 17, pixel.data(), 16);
    SurfaceLayout layout(1, 2, PF_RGBA32F);
    layout.pitch = 17;
    const Surface output = combine(Surface(bytes.data() + 1, layout), {}, {});
    ASSERT_EQ(output.height(), 2u);
    expectEncoded(output, 0, 1, 0.6f, 0.0f, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Builds, NormalMapCompositionTest, ::testing::Values(Build::Sse2, Build::Sse41),
                         [](const auto& info) { return info.param == Build::Sse2 ? "Sse2" : "Sse41"; });

TEST(NormalMapCompositionBuildsTest, BothBuildsAgreeOnRandomInputs)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const std::uint32_t width = 16, height = 8;
    std::vector<float> base, heights, detail;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        // Runs of equal pixels exercise the decode cache of the SSE4.1 build.
        const bool repeat = i % 4 != 0 && !base.empty();
        const float a = i % 5 == 0 ? 0.0f : unit(random);
        const auto b = repeat ? std::vector<float>(base.end() - 4, base.end())
                              : encodedPixel(unit(random) - 0.5f, unit(random) - 0.5f, 0.8f, a);
        base.insert(base.end(), b.begin(), b.end());
        const float hx = unit(random) - 0.5f, hy = unit(random) - 0.5f;
        const float length = std::sqrt(hx * hx + hy * hy + 1.0f);
        heights.insert(heights.end(), {hx / length, hy / length, 1.0f / length, 1.0f});
        const auto d = encodedPixel(unit(random) - 0.5f, unit(random) - 0.5f, 0.7f, 1.0f);
        detail.insert(detail.end(), d.begin(), d.end());
    }
    const Surface b = makeSurface(width, height, PF_RGBA32F, base);
    const Surface h = makeSurface(width, height, PF_RGBA32F, heights);
    const Surface d = makeSurface(width, height, PF_RGBA32F, detail);
    for (int present = 1; present < 8; ++present) {
        const Surface none;
        const Surface& bi = present & 1 ? b : none;
        const Surface& hi = present & 2 ? h : none;
        const Surface& di = present & 4 ? d : none;
        const Surface exact = NormalMapKernels::combineNormalMapsWith(Build::Sse2, bi, hi, di, true, false);
        const Surface fast = NormalMapKernels::combineNormalMapsWith(Build::Sse41, bi, hi, di, true, false);
        const auto e = Zdk::Testing::pixelValues<float>(exact);
        const auto f = Zdk::Testing::pixelValues<float>(fast);
        ASSERT_EQ(e.size(), f.size());
        for (std::size_t i = 0; i < e.size(); ++i)
            ASSERT_NEAR(e[i], f[i], 2e-3f) << "inputs " << present << " value " << i;
    }
}

TEST(NormalMapCompositionBuildsTest, HeightNormalsFromAFlatMapLeaveTheBaseUnchanged)
{
    const Surface flat = heightToNormalMap(makeSurface(4, 4, PF_LUM32F, std::vector<float>(16, 0.3f)), 1.0f,
                                           HeightDerivative::OnePixelDifference);
    std::vector<float> tilted;
    for (int i = 0; i < 16; ++i) {
        const auto p = encodedPixel(0.6f, 0.0f, 0.8f, 1.0f);
        tilted.insert(tilted.end(), p.begin(), p.end());
    }
    const Surface base = makeSurface(4, 4, PF_RGBA32F, tilted);
    const Surface output = combineNormalMaps(base, flat, {}, false, false);
    ASSERT_EQ(output.width(), 4u);
    const auto values = Zdk::Testing::pixelValues<float>(output);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], tilted[i], 2e-3f);
}
