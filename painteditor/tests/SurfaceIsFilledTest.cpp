#include "painteditor/SurfaceIsFilled.h"

#include "zdkqt/surfaces/HalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace Zdk {
namespace {

using namespace Surfaces;

template <class T>
Surface filledSurface(std::uint32_t width, std::uint32_t height, PixelFormat format, T component)
{
    Surface surface(SurfaceLayout(width, height, format), surfaceAlignment);
    const std::uint32_t components = width * pixelFormatChannelCount(format);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < components; ++x)
            std::memcpy(surface.row(y) + std::size_t(x) * sizeof(T), &component, sizeof(T));
    return surface;
}

template <class T>
void setComponent(Surface& surface, std::uint32_t x, std::uint32_t y, T component)
{
    std::memcpy(surface.row(y) + std::size_t(x) * sizeof(T), &component, sizeof(T));
}

struct TargetCase {
    const char* name;
    PixelFormat format;
    float value;
    // The stored component that must match, written as the format's type.
    double stored;
    bool expected;
};

Surface surfaceHolding(const TargetCase& c)
{
    switch (pixelFormatComponentType(c.format)) {
    case PF_LUM8:
        return filledSurface(8, 4, c.format, std::uint8_t(c.stored));
    case PF_LUM16:
        return filledSurface(8, 4, c.format, std::uint16_t(c.stored));
    case PF_LUM16F:
        return filledSurface(8, 4, c.format, floatToHalf(float(c.stored)));
    default:
        return filledSurface(8, 4, c.format, float(c.stored));
    }
}

class FillTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(FillTargets, ValueIsComparedInTheComponentType)
{
    const TargetCase& c = GetParam();
    EXPECT_EQ(isFilledWith(surfaceHolding(c), c.value), c.expected);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, FillTargets,
    ::testing::Values(TargetCase{"ByteAboveOneClampsTo255", PF_LUM8, 2.0f, 255, true},
                      TargetCase{"ByteBelowZeroClampsTo0", PF_LUM8, -1.0f, 0, true},
                      TargetCase{"ByteHalfRoundsTo128", PF_LUM8, 0.5f, 128, true},
                      TargetCase{"ByteHalfIsNot127", PF_LUM8, 0.5f, 127, false},
                      TargetCase{"Short", PF_LUM16, 0.25f, 16384, true},
                      TargetCase{"ShortClamped", PF_LUM16, 3.0f, 65535, true},
                      TargetCase{"HalfUnclamped", PF_LUM16F, 3.5f, 3.5, true},
                      TargetCase{"HalfDiffers", PF_LUM16F, 0.5f, 0.25, false},
                      TargetCase{"FloatExact", PF_LUM32F, 0.1f, double(0.1f), true},
                      TargetCase{"FloatNegativeZeroMatchesZero", PF_LUM32F, -0.0f, 0.0, true},
                      TargetCase{"FloatNaNNeverMatches", PF_LUM32F, kNaN, double(kNaN), false},
                      TargetCase{"TwoChannelsPassTheFormatTest", PF_LUMALPHA8, 1.0f, 255, true},
                      TargetCase{"RgbIsRefused", PF_RGB8, 1.0f, 255, false},
                      TargetCase{"RgbaIsRefused", PF_RGBA32F, 0.0f, 0.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceIsFilled, SurfaceWithoutPixelsIsFilled)
{
    float pixel = 0.0f;
    EXPECT_TRUE(isFilledWith(Surface(&pixel, SurfaceLayout(0, 0, PF_LUM32F)), 0.5f));
    EXPECT_TRUE(isFilledWith(Surface(&pixel, SurfaceLayout(0, 600, PF_LUM32F)), 0.5f));
    EXPECT_TRUE(tileIsFilledWith(Surface(&pixel, SurfaceLayout(700, 0, PF_LUM8)), 0.5f));
}

TEST(SurfaceIsFilled, UnknownFormatIsNeverFilled)
{
    std::uint8_t pixel = 0;
    SurfaceLayout layout(1, 1, PF_LUM8);
    layout.format = PF_UNKNOWN;
    EXPECT_FALSE(tileIsFilledWith(Surface(&pixel, layout), 0.0f));
}

// Rows are followed by their stride: padding after `width` components and
// rows stored bottom to top are never read as pixels.
TEST(SurfaceIsFilled, OnlyPixelsOfEachRowAreRead)
{
    const std::uint32_t width = 700;
    const std::uint32_t height = 530;
    const std::int64_t paddedPitch = width + 64;
    std::vector<std::uint8_t> pixels(std::size_t(paddedPitch) * height, 9);
    for (std::uint32_t y = 0; y < height; ++y)
        std::memset(pixels.data() + y * paddedPitch, 0, width);

    SurfaceLayout layout(width, height, PF_LUM8);
    layout.pitch = paddedPitch;
    EXPECT_TRUE(isFilledWith(Surface(pixels.data(), layout), 0.0f));

    layout.pitch = -paddedPitch;
    Surface bottomUp(pixels.data() + (height - 1) * paddedPitch, layout);
    EXPECT_TRUE(isFilledWith(bottomUp, 0.0f));
    pixels[0] = 1; // the last row of the bottom-up view
    EXPECT_FALSE(isFilledWith(bottomUp, 0.0f));
}

// Sizes around the tile edge: one piece up to 512 by 512, then a last column
// or row of tiles narrower than 512. A single differing pixel anywhere,
// including the one-pixel last column, makes the surface not filled.
TEST(SurfaceIsFilled, SingleDifferingPixelIsFoundInEveryTile)
{
    std::mt19937 random(20240611);
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{512, 512}, {513, 512}, {512, 513}, {1500, 1100}};
    for (const auto& [width, height] : sizes) {
        Surface surface = filledSurface(width, height, PF_LUM32F, 0.75f);
        ASSERT_TRUE(isFilledWith(surface, 0.75f)) << width << "x" << height;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> spots = {
            {0, 0}, {width - 1, height - 1}, {width - 1, 0}, {0, height - 1}};
        for (int i = 0; i < 20; ++i)
            spots.emplace_back(random() % width, random() % height);
        for (const auto& [x, y] : spots) {
            setComponent(surface, x, y, 0.5f);
            EXPECT_FALSE(isFilledWith(surface, 0.75f)) << width << "x" << height << " at " << x << "," << y;
            setComponent(surface, x, y, 0.75f);
        }
        EXPECT_TRUE(isFilledWith(surface, 0.75f));
    }
}

} // namespace
} // namespace Zdk
