#include "zdkqt/surfaces/PixelValues.h"
#include "zdkqt/surfaces/Surface.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

TEST(SurfaceColorSpaceTest, TablesHoldTheStatedValues)
{
    for (const auto& [in, out] : {std::pair{1, 13}, {64, 137}, {128, 188}, {254, 255}, {0, 0}, {255, 255}})
        EXPECT_EQ(linearToSrgb(std::uint8_t(in)), out) << in;
    for (const auto& [in, out] : {std::pair{7, 1}, {128, 55}, {188, 128}, {254, 253}, {0, 0}, {255, 255}})
        EXPECT_EQ(srgbToLinear(std::uint8_t(in)), out) << in;
    EXPECT_EQ(linearToSrgb16(32768), 48192);
    EXPECT_EQ(linearToSrgb16(1), 13);
}

TEST(SurfaceColorSpaceTest, ReencodingFollowsTheAlphaFormat)
{
    Surface srgb;
    const Surface grey = makeSurface<std::uint8_t>(1, 1, PF_LUM8, {128});
    grey.toSrgb(srgb);
    EXPECT_EQ(pixelValues<std::uint8_t>(srgb), std::vector<std::uint8_t>{188});
    EXPECT_EQ(srgb.layout.colorSpace, CS_SRGB);
    Surface linear;
    grey.toLinear(linear);
    EXPECT_EQ(pixelValues<std::uint8_t>(linear), std::vector<std::uint8_t>{55});
    EXPECT_EQ(linear.layout.colorSpace, CS_LINEAR);

    auto premultiplied = makeSurface<std::uint8_t>(2, 1, PF_RGBA8, {200, 100, 50, 0, 64, 64, 64, 128});
    premultiplied.layout.alphaFormat = AF_PREMULT;
    Surface encoded;
    premultiplied.toSrgb(encoded);
    EXPECT_EQ(pixelValues<std::uint8_t>(encoded), (std::vector<std::uint8_t>{0, 0, 0, 0, 94, 94, 94, 128}));

    auto straight = makeSurface<std::uint8_t>(1, 1, PF_RGBA8, {64, 128, 1, 0});
    Surface straightEncoded;
    straight.toSrgb(straightEncoded);
    EXPECT_EQ(pixelValues<std::uint8_t>(straightEncoded), (std::vector<std::uint8_t>{137, 188, 13, 0}));

    Surface floats;
    makeSurface<float>(2, 1, PF_LUM32F, {-0.5f, 2.0f}).toSrgb(floats);
    EXPECT_NEAR(pixelValues<float>(floats)[0], -6.46f, 1e-6f);
    EXPECT_NEAR(pixelValues<float>(floats)[1], 1.353f, 1e-3f);
}

TEST(SurfaceColorSpaceTest, PremultiplyRoundsAsStated)
{
    Surface eight;
    makeSurface<std::uint8_t>(1, 1, PF_RGBA8, {255, 64, 0, 128}).premultiply(eight);
    EXPECT_EQ(pixelValues<std::uint8_t>(eight), (std::vector<std::uint8_t>{128, 32, 0, 128}));
    Surface sixteen;
    makeSurface<std::uint16_t>(1, 1, PF_RGBA16, {65535, 32768, 0, 65535}).premultiply(sixteen);
    EXPECT_EQ(pixelValues<std::uint16_t>(sixteen), (std::vector<std::uint16_t>{65535, 32768, 0, 65535}));
    Surface noAlpha(SurfaceLayout(1, 1, PF_RGB8), surfaceAlignment);
    noAlpha.fill(0.5f, 0.5f, 0.5f, 1.0f);
    makeSurface<std::uint8_t>(1, 1, PF_RGB8, {1, 2, 3}).premultiply(noAlpha);
    EXPECT_EQ(pixelValues<std::uint8_t>(noAlpha), (std::vector<std::uint8_t>{128, 128, 128}));
}
