#include "zdkqt/surfaces/Surface.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

namespace {

Surface numbered(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> values(width * height);
    std::iota(values.begin(), values.end(), std::uint8_t(1));
    return makeSurface<std::uint8_t>(width, height, PF_LUM8, values);
}

} // namespace

TEST(SurfaceRegionsTest, FillEncodesTheColourInTheFormat)
{
    Surface bgra(SurfaceLayout(3, 2, PF_BGRA8), surfaceAlignment);
    bgra.fill(1.0f, 0.5f, 0.0f, 1.0f);
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), {0, 128, 255, 255});
    EXPECT_EQ(pixelValues<std::uint8_t>(bgra), expected);

    Surface lumAlpha(SurfaceLayout(1, 1, PF_LUMALPHA8), surfaceAlignment);
    lumAlpha.fill(0.2f, 0.8f, 0.0f, 0.0f);
    EXPECT_EQ(pixelValues<std::uint8_t>(lumAlpha), (std::vector<std::uint8_t>{51, 204}));

    Surface half(SurfaceLayout(1, 1, PF_RGBA16F), surfaceAlignment);
    half.fill(70000.0f, 1.0f, -2.0f, 0.5f);
    EXPECT_EQ(pixelValues<std::uint16_t>(half), (std::vector<std::uint16_t>{0x7C00, 0x3C00, 0xC000, 0x3800}));

    Surface clamped(SurfaceLayout(1, 1, PF_RGB16), surfaceAlignment);
    clamped.fill(2.0f, -1.0f, 0.5f, 0.0f);
    EXPECT_EQ(pixelValues<std::uint16_t>(clamped), (std::vector<std::uint16_t>{65535, 0, 32768}));
}

TEST(SurfaceRegionsTest, PasteWholeOnlyWhenItFits)
{
    Surface destination(SurfaceLayout(25, 25, PF_LUM8), surfaceAlignment);
    Surface block(SurfaceLayout(20, 20, PF_LUM8), surfaceAlignment);
    block.fill(1.0f, 0, 0, 0);
    destination.clear();
    block.pasteInto(destination, 10, 10);
    EXPECT_EQ(pixelValues<std::uint8_t>(destination), std::vector<std::uint8_t>(625, 0));
    block.pasteInto(destination, 5, 5);
    const auto values = pixelValues<std::uint8_t>(destination);
    for (std::uint32_t y = 0; y < 25; ++y)
        for (std::uint32_t x = 0; x < 25; ++x)
            EXPECT_EQ(values[y * 25 + x], (x >= 5 && y >= 5) ? 255 : 0) << x << "," << y;
}

TEST(SurfaceRegionsTest, PasteClippedCutsWhatLiesOutside)
{
    Surface destination(SurfaceLayout(3, 3, PF_LUM8), surfaceAlignment);
    destination.clear();
    numbered(4, 4).pasteClipped(destination, -2, -2);
    EXPECT_EQ(pixelValues<std::uint8_t>(destination), (std::vector<std::uint8_t>{11, 12, 0, 15, 16, 0, 0, 0, 0}));

    destination.clear();
    numbered(4, 4).pasteClipped(destination, 2, 1);
    EXPECT_EQ(pixelValues<std::uint8_t>(destination), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 0, 0, 5}));

    numbered(4, 4).pasteClipped(destination, 3, 0); // entirely outside
    EXPECT_EQ(pixelValues<std::uint8_t>(destination)[2], 0);
}

TEST(SurfaceRegionsTest, CopyRegionKeepsTheRowDirection)
{
    Surface source = numbered(4, 3);
    const Surface region = copyRegion(source, 1, 1, 2, 2);
    EXPECT_EQ(pixelValues<std::uint8_t>(region), (std::vector<std::uint8_t>{6, 7, 10, 11}));
    EXPECT_GT(region.pitch(), 0);

    source.flipVertically();
    const Surface upside = copyRegion(source, 0, 0, 2, 1);
    EXPECT_EQ(upside.pitch(), -2);
    EXPECT_EQ(pixelValues<std::uint8_t>(upside), (std::vector<std::uint8_t>{9, 10}));
    EXPECT_TRUE(copyRegion(Surface(), 0, 0, 1, 1).isEmpty());
}

TEST(SurfaceRegionsTest, ClearZeroesExactlyItsOwnRows)
{
    std::vector<std::uint8_t> memory(5 * 4, 0xAB);
    // Three bottom-up rows of 4 bytes in the middle of the block.
    Surface surface(memory.data() + 12, SurfaceLayout(4, 3, PF_LUM8));
    surface.layout.pitch = -4;
    surface.clear();
    EXPECT_EQ(memory, (std::vector<std::uint8_t>{0xAB, 0xAB, 0xAB, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB,
                                                 0xAB, 0xAB, 0xAB}));
}

TEST(SurfaceRegionsTest, AlphaOpaqueTest)
{
    struct Case {
        Surface surface;
        bool opaque;
    };
    Case cases[] = {
        {makeSurface<std::uint8_t>(1, 1, PF_RGB8, {1, 2, 3}), false},
        {makeSurface<float>(2, 1, PF_RGBA32F, {0, 0, 0, 1.0f, 5, 5, 5, 1.0f}), true},
        {makeSurface<float>(1, 1, PF_LUMALPHA32F, {0, NAN}), false},
        {makeSurface<std::uint8_t>(2, 1, PF_BGRA8, {0, 0, 0, 255, 0, 0, 0, 254}), false},
        {makeSurface<std::uint16_t>(1, 1, PF_LUMALPHA16, {0, 65535}), true},
        {makeSurface<std::uint16_t>(1, 1, PF_RGBA16F, {0, 0, 0, 0x3C00}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.surface.isAlphaOpaque(), c.opaque) << pixelFormatName(c.surface.format()).toStdString();
}

TEST(SurfaceRegionsTest, ExtractChannelNamesChannelsByColour)
{
    Surface red;
    makeSurface<std::uint8_t>(2, 1, PF_BGRA8, {1, 2, 3, 4, 5, 6, 7, 8}).extractChannel(red, 0);
    EXPECT_EQ(red.format(), PF_LUM8);
    EXPECT_EQ(red.layout.alphaFormat, AF_OPAQUE);
    EXPECT_EQ(pixelValues<std::uint8_t>(red), (std::vector<std::uint8_t>{3, 7}));

    Surface blue;
    makeSurface<std::uint16_t>(1, 1, PF_RGB16, {10, 20, 30}).extractChannel(blue, 7);
    EXPECT_EQ(blue.format(), PF_LUM16);
    EXPECT_EQ(pixelValues<std::uint16_t>(blue), (std::vector<std::uint16_t>{30}));

    Surface wrongType(SurfaceLayout(1, 1, PF_LUM32F), surfaceAlignment);
    wrongType.fill(0.25f, 0, 0, 0);
    makeSurface<std::uint16_t>(1, 1, PF_RGB16, {10, 20, 30}).extractChannel(wrongType, 0);
    EXPECT_EQ(pixelValues<float>(wrongType), (std::vector<float>{0.25f}));
}
