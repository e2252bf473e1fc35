#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/surfaces/Surface.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

TEST(SurfaceResizeTest, FitKeepsTheAspectRatio)
{
    struct Case {
        SurfaceSize size, box, fitted;
    };
    const Case cases[] = {
        {{400, 100}, {200, 200}, {200, 50}},
        {{100, 400}, {200, 200}, {50, 200}},
        {{300, 300}, {128, 128}, {128, 128}},
        {{4096, 2048}, {1024, 1024}, {1024, 512}},
        {{1024, 1024}, {0xFFFFFFFF, 512}, {512, 512}}, // no overflow of the products
        {{0, 10}, {10, 10}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeToFit(c.size, c.box), c.fitted) << c.size.width << "x" << c.size.height;
}

TEST(SurfaceResizeTest, HalvingAveragesTwoByTwoBlocks)
{
    struct Case {
        std::vector<std::uint8_t> pixels;
        std::uint8_t halved;
    };
    for (const Case& c : {Case{{0, 0, 1, 1}, 0}, Case{{1, 1, 1, 0}, 1}, Case{{255, 255, 255, 255}, 255}}) {
        Surface halved;
        makeSurface<std::uint8_t>(2, 2, PF_LUM8, c.pixels).resize(halved, 1, 1);
        EXPECT_EQ(pixelValues<std::uint8_t>(halved), std::vector<std::uint8_t>{c.halved});
    }
    Surface halves;
    makeSurface<std::uint16_t>(2, 2, PF_LUM16F, {0x3C00, 0x3C00, 0x0000, 0x4000}).resize(halves, 1, 1);
    EXPECT_EQ(pixelValues<std::uint16_t>(halves), std::vector<std::uint16_t>{0x3C00});
    Surface floats;
    makeSurface<float>(2, 2, PF_LUM32F, {1, 2, 3, 4.5f}).resize(floats, 1, 1);
    EXPECT_EQ(pixelValues<float>(floats), std::vector<float>{2.625f});
}

TEST(SurfaceResizeTest, ExactPowersOfTwoHalveOtherSizesGoThroughFreeImage)
{
    Surface source(SurfaceLayout(1024, 512, PF_RGBA8), surfaceAlignment);
    source.fill(0.2f, 0.4f, 0.6f, 1.0f);

    Surface quarter;
    source.resize(quarter, 256, 128);
    EXPECT_EQ(quarter.size(), (SurfaceSize{256, 128}));
    EXPECT_EQ(quarter.pitch(), 1024); // our own levels pad rows to 16 bytes
    EXPECT_TRUE(quarter.deleter);
    EXPECT_EQ(pixelValues<std::uint8_t>(quarter)[0], 51);

    Surface square;
    source.resize(square, 256, 256);
    EXPECT_EQ(square.size(), (SurfaceSize{256, 256}));
    EXPECT_EQ(pixelValues<std::uint8_t>(square)[2], 153);

    Surface boxed;
    source.resize(boxed, 512, 256, kResizeBox);
    EXPECT_EQ(boxed.size(), (SurfaceSize{512, 256}));
    EXPECT_EQ(pixelValues<std::uint8_t>(boxed)[1], 102);
}

TEST(SurfaceResizeTest, FormatsFreeImageLacksComeBackInTheirOwnFormat)
{
    for (const PixelFormat format : {PF_LUMALPHA16F, PF_LUMALPHA8, PF_RGB16F, PF_LUMALPHA32F}) {
        Surface source(SurfaceLayout(6, 6, format), surfaceAlignment);
        source.layout.colorSpace = CS_LINEAR;
        source.fill(0.5f, 0.25f, 0.75f, 1.0f);
        Surface resized;
        source.resize(resized, 4, 3);
        EXPECT_EQ(resized.format(), format);
        EXPECT_EQ(resized.size(), (SurfaceSize{4, 3}));
        EXPECT_EQ(resized.layout.colorSpace, CS_LINEAR);
        Surface check;
        resized.convertTo(check, PF_LUM32F);
        EXPECT_NEAR(pixelValues<float>(check)[5], 0.5f, 0.01f) << pixelFormatName(format).toStdString();
    }
}

TEST(SurfaceResizeTest, ADestinationWithPixelsIsWrittenInPlace)
{
    Surface source(SurfaceLayout(8, 8, PF_LUM8), surfaceAlignment);
    source.fill(1.0f, 0, 0, 0);
    Surface destination(SurfaceLayout(3, 3, PF_LUM8), surfaceAlignment);
    destination.clear();
    std::uint8_t* const pixels = destination.data;
    source.resize(destination);
    EXPECT_EQ(destination.data, pixels);
    EXPECT_EQ(pixelValues<std::uint8_t>(destination), std::vector<std::uint8_t>(9, 255));

    Surface wrongSize(SurfaceLayout(2, 2, PF_LUM8), surfaceAlignment);
    wrongSize.clear();
    source.resize(wrongSize, 3, 3);
    EXPECT_EQ(pixelValues<std::uint8_t>(wrongSize), std::vector<std::uint8_t>(4, 0));

    Surface none;
    source.resize(none, 0, 5);
    EXPECT_TRUE(none.isEmpty());
}
