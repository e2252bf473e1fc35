#include "zdkqt/image/HeightToNormal.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Zdk;
using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixel4;

namespace {

// The hardware reciprocal square root has a relative error below 1.5 x 2^-12.
constexpr float estimateTolerance = 4e-4f;

Surface rampOnColumns(std::uint32_t size)
{
    std::vector<float> heights(std::size_t{size} * size);
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
            heights[y * size + x] = static_cast<float>(x) / static_cast<float>(size);
    return makeSurface(size, size, PF_LUM32F, heights);
}

void expectNormal(const Surface& normals, std::uint32_t x, std::uint32_t y, float nx, float ny, float nz)
{
    const auto p = pixel4(normals, x, y);
    EXPECT_NEAR(p[0], nx, estimateTolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(p[1], ny, estimateTolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(p[2], nz, estimateTolerance) << "at " << x << ", " << y;
    EXPECT_EQ(p[3], 1.0f);
}

} // namespace

TEST(HeightToNormalTest, FlatHeightGivesTheUpNormalWithBothOperators)
{
    for (auto derivative : {HeightDerivative::Sobel, HeightDerivative::OnePixelDifference}) {
        const Surface normals = heightToNormalMap(makeSurface(8, 4, PF_LUM32F, std::vector<float>(32, 0.7f)), 1.0f,
                                                  derivative);
        ASSERT_EQ(normals.format(), PF_RGBA32F);
        ASSERT_EQ(normals.width(), 8u);
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 8; ++x)
                expectNormal(normals, x, y, 0.0f, 0.0f, 1.0f);
    }
}

TEST(HeightToNormalTest, RampGivesTheAnalyticSlopeAndWrapsAtTheBorder)
{
    const Surface ramp = rampOnColumns(64);
    const float r = 1.0f / std::sqrt(1.0f + 0.01f * 0.01f);
    const Surface differences = heightToNormalMap(ramp, 1.0f, HeightDerivative::OnePixelDifference);
    const Surface sobel = heightToNormalMap(ramp, 1.0f, HeightDerivative::Sobel);
    for (std::uint32_t x : {1u, 2u, 3u, 4u, 5u, 31u, 62u, 63u}) {
        expectNormal(differences, x, 7, -0.01f * r, 0.0f, r);
        if (x != 63)
            expectNormal(sobel, x, 7, -0.01f * r, 0.0f, r);
    }
    // Column 0 differs against the wrapped column 63: u = 63/64 x 64 x 4 / 400.
    const float u = 0.63f;
    const float r0 = 1.0f / std::sqrt(1.0f + u * u);
    expectNormal(differences, 0, 0, u * r0, 0.0f, r0);
}

TEST(HeightToNormalTest, RowSlopePointsDownTheImageAndScaleMultiplies)
{
    std::vector<float> heights(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            heights[y * 4 + x] = y == 1 ? 1.0f : 0.0f;
    const Surface normals = heightToNormalMap(makeSurface(4, 4, PF_LUM32F, heights), 25.0f,
                                              HeightDerivative::OnePixelDifference);
    // Row 1 lies above a lower row 2: v = 1 x 4 x 4 x 25 / 400 = 1.
    const float r = 1.0f / std::sqrt(2.0f);
    expectNormal(normals, 2, 1, 0.0f, r, r);
    expectNormal(normals, 2, 0, 0.0f, -r, r);
}

TEST(HeightToNormalTest, OtherFormatsOddWidthsAndBottomUpRowsStayInBounds)
{
    // Eight-bit input, width 6 (not a multiple of four), rows stored bottom up.
    std::vector<std::uint8_t> heights(6 * 2);
    for (int x = 0; x < 6; ++x)
        heights[x] = heights[6 + x] = static_cast<std::uint8_t>(x * 51);
    Surface input = makeSurface(6, 2, PF_LUM8, heights);
    input.flipVertically();
    const Surface normals = heightToNormalMap(input, 1.0f, HeightDerivative::OnePixelDifference);
    ASSERT_EQ(normals.width(), 6u);
    // u = -0.2 x 6 x 4 / 400 = -0.012 for columns 1 to 5.
    const float r = 1.0f / std::sqrt(1.0f + 0.012f * 0.012f);
    for (std::uint32_t x = 1; x < 6; ++x)
        expectNormal(normals, x, 1, -0.012f * r, 0.0f, r);

    EXPECT_TRUE(heightToNormalMap(Surface(), 1.0f, HeightDerivative::Sobel).isEmpty());
}

TEST(HeightToNormalTest, RowsWithAnOddPitchAreReadThroughAPackedCopy)
{
    // Float rows 4 x 4 + 1 bytes apart, as an adopted foreign buffer may have.
    const std::uint32_t width = 4, rows = 4;
    const std::int64_t pitch = 4 * width + 1;
    std::vector<std::uint8_t> bytes(pitch * rows + 3);
    for (std::uint32_t y = 0; y < rows; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const float h = static_cast<float>(x) / 4.0f;
            std::memcpy(bytes.data() + 1 + y * pitch + 4 * x, &h, sizeof h);
        }
    SurfaceLayout layout(width, rows, PF_LUM32F);
    layout.pitch = pitch;
    const Surface view(bytes.data() + 1, layout);
    const Surface normals = heightToNormalMap(view, 1.0f, HeightDerivative::OnePixelDifference);
    // u = -0.25 x 4 x 4 / 400 = -0.01 for columns 1 to 3.
    const float r = 1.0f / std::sqrt(1.0f + 0.01f * 0.01f);
    for (std::uint32_t y = 0; y < rows; ++y)
        expectNormal(normals, 2, y, -0.01f * r, 0.0f, r);
}
