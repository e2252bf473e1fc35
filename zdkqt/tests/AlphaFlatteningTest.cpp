#include "zdkqt/image/AlphaFlattening.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Zdk;
using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

TEST(AlphaFlatteningTest, EightBitMatchesTheFixedPointRule)
{
    // 17 pixels: one full group of 16 and a lone pixel at the end of the row.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 17; ++i) {
        pixels.push_back(i % 2 ? 128 : 0);
        pixels.push_back(i % 2 ? 128 : 0);
    }
    const Surface flattened = flattenAlphaOverColor(makeSurface(17, 1, PF_LUMALPHA8, pixels), Rgb{1.0f, 1.0f, 1.0f});
    EXPECT_EQ(flattened.format(), PF_LUM8);
    EXPECT_EQ(pixelValues<std::uint8_t>(flattened), std::vector<std::uint8_t>(17, 255));

    const Surface grey = flattenAlphaOverColor(makeSurface<std::uint8_t>(1, 1, PF_LUMALPHA8, {10, 192}),
                                               Rgb{0.5f, 0.5f, 0.5f});
    // B = 32768, k = 63 x 257 = 16191, t = 8095, (8095 + 128) >> 8 = 32.
    EXPECT_EQ(pixelValues<std::uint8_t>(grey), std::vector<std::uint8_t>{42});
}

TEST(AlphaFlatteningTest, FourChannelEightBitKeepsMemoryOrder)
{
    for (PixelFormat format : {PF_RGBA8, PF_BGRA8}) {
        const Surface flattened = flattenAlphaOverColor(makeSurface<std::uint8_t>(1, 1, format, {0, 0, 0, 0}),
                                                        Rgb{1.0f, 0.0f, 0.0f});
        EXPECT_EQ(flattened.format(), PF_RGB8);
        EXPECT_EQ(pixelValues<std::uint8_t>(flattened), (std::vector<std::uint8_t>{255, 0, 0}));
    }
}

TEST(AlphaFlatteningTest, SixteenBitRoundsTheBackgroundTermAsSpecified)
{
    const Surface two = flattenAlphaOverColor(
        makeSurface<std::uint16_t>(2, 1, PF_LUMALPHA16, {1000, 65535, 0, 0}), Rgb{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(two.format(), PF_LUM16);
    EXPECT_EQ(pixelValues<std::uint16_t>(two), (std::vector<std::uint16_t>{1001, 32768}));

    const Surface four = flattenAlphaOverColor(makeSurface<std::uint16_t>(1, 1, PF_RGBA16, {0, 0, 0, 0}),
                                               Rgb{0.5f, 0.25f, 1.0f});
    EXPECT_EQ(four.format(), PF_RGB16);
    EXPECT_EQ(pixelValues<std::uint16_t>(four), (std::vector<std::uint16_t>{32768, 16385, 65535}));
}

TEST(AlphaFlatteningTest, FloatCompositesPerChannel)
{
    const Surface flattened = flattenAlphaOverColor(
        makeSurface<float>(1, 1, PF_RGBA32F, {0.25f, 0.0f, 0.0f, 0.5f}), Rgb{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(flattened.format(), PF_RGB32F);
    EXPECT_EQ(pixelValues<float>(flattened), (std::vector<float>{0.5f, 0.25f, 0.25f}));

    auto bottomUp = makeSurface<float>(1, 2, PF_LUMALPHA32F, {0.1f, 1.0f, 0.0f, 0.0f});
    bottomUp.flipVertically();
    const Surface fromBottomUp = flattenAlphaOverColor(bottomUp, Rgb{0.2f, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(pixelValues<float>(fromBottomUp)[0], 0.3f);
    EXPECT_FLOAT_EQ(pixelValues<float>(fromBottomUp)[1], 0.1f);
}

TEST(AlphaFlatteningTest, BlackBackgroundOrUnhandledFormatDropsTheAlpha)
{
    struct Case {
        PixelFormat format;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {PF_LUMALPHA8, {200, 100}},
        {PF_RGBA8, {1, 2, 3, 4}},
        {PF_LUMALPHA16, {0, 200, 0, 100}},
        {PF_RGBA16, {1, 2, 3, 4, 5, 6, 7, 8}},
        {PF_LUMALPHA32F, {0, 0, 128, 62, 0, 0, 0, 63}},
        {PF_RGBA16F, {0, 56, 0, 52, 0, 48, 0, 56}},
    };
    for (const Case& c : cases) {
        const Surface input = makeSurface(1, 1, c.format, c.bytes);
        Surface dropped;
        input.convertTo(dropped, pixelFormatFromComponents(pixelFormatComponentType(c.format),
                                                          pixelFormatChannelCount(c.format) - 1));
        const Rgb background = c.format == PF_RGBA16F ? Rgb{1, 1, 1} : Rgb{0, 0, 0};
        EXPECT_EQ(pixelValues<std::uint8_t>(flattenAlphaOverColor(input, background)), pixelValues<std::uint8_t>(dropped))
            << "format " << c.format;
    }
}

TEST(AlphaFlatteningTest, VectorGroupsAndRowEndsFollowTheSameRule)
{
    // Seven pixels per row: one group of four and three single pixels; random
    // premultiplied values over a colour whose terms exercise the rounding.
    std::mt19937 random(77);
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 7 * 200; ++i) {
        const auto alpha = static_cast<std::uint8_t>(random() % 256);
        for (int c = 0; c < 3; ++c)
            pixels.push_back(static_cast<std::uint8_t>(alpha ? random() % (alpha + 1) : 0));
        pixels.push_back(alpha);
    }
    const Rgb background{0.8f, 0.33f, 1.0f};
    const Surface flattened = flattenAlphaOverColor(makeSurface(7, 200, PF_RGBA8, pixels), background);
    const auto values = pixelValues<std::uint8_t>(flattened);
    const float components[3] = {background.red, background.green, background.blue};
    for (std::size_t p = 0; p < 7 * 200; ++p) {
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t term = static_cast<std::uint32_t>(components[c] * 65535.0f + 0.5f) & 0xFFFF;
            const std::uint32_t k = (255u - pixels[4 * p + 3]) * 257u;
            const std::uint32_t t = std::min((k * term >> 16) + 128u, 65535u) >> 8;
            EXPECT_EQ(values[3 * p + c], std::min(pixels[4 * p + c] + t, 255u)) << "pixel " << p << " channel " << c;
        }
    }
}
