#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/surfaces/Surface.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zdk::Surfaces;

using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

TEST(PixelFormatTest, PropertiesFollowTheFormatTable)
{
    EXPECT_EQ(pixelFormatFromComponents(PF_LUM8, 3), PF_RGB8);
    EXPECT_EQ(pixelFormatFromComponents(PF_LUM8, 4), PF_RGBA8);
    EXPECT_EQ(pixelFormatFromComponents(PF_LUM16F, 2), PF_LUMALPHA16F);
    EXPECT_EQ(pixelFormatFromComponents(PF_LUM16, 0), PF_UNKNOWN);
    EXPECT_EQ(pixelFormatFromComponents(PF_RGB8, 1), PF_UNKNOWN);
    EXPECT_EQ(pixelFormatComponentType(PF_BGRA8), PF_LUM8);
    EXPECT_EQ(pixelFormatComponentType(PF_RGB16F), PF_LUM16F);
    EXPECT_EQ(pixelFormatChannelCount(PF_BGR8), 3u);
    EXPECT_EQ(pixelFormatChannelCount(PF_UNKNOWN), 0u);
    EXPECT_EQ(pixelFormatChannelCount(static_cast<PixelFormat>(40)), 0u);
    EXPECT_EQ(pixelFormatBytesPerPixel(PF_RGBA32F), 16u);
    EXPECT_TRUE(pixelFormatIsLuminance(PF_UNKNOWN));
    EXPECT_FALSE(pixelFormatHasAlpha(PF_UNKNOWN));
    EXPECT_TRUE(pixelFormatIsFloat(PF_LUM16F));
    EXPECT_FALSE(pixelFormatIsFloat(PF_RGBA16));
    EXPECT_EQ(pixelFormatRowPitch(3, PF_RGB8, false), -9);
}

TEST(PixelFormatTest, NamesRoundTripExactly)
{
    for (std::uint32_t value = 1; value <= PF_RGBA32F; ++value) {
        const auto format = static_cast<PixelFormat>(value);
        EXPECT_EQ(pixelFormatFromName(pixelFormatName(format)), format) << value;
    }
    EXPECT_EQ(pixelFormatName(PF_RGB8), QStringLiteral("RGB8 "));
    EXPECT_EQ(pixelFormatName(PF_UNKNOWN), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(pixelFormatFromName(QStringLiteral("RGB8")), PF_UNKNOWN);
    EXPECT_EQ(pixelFormatFromName(QStringLiteral("rgba8")), PF_UNKNOWN);
    EXPECT_EQ(pixelFormatFromName(QStringLiteral("UNKNOWN")), PF_UNKNOWN);
}

TEST(SurfaceTest, LayoutPacksRowsTopDown)
{
    EXPECT_EQ(SurfaceLayout(3, 2, PF_RGB8).pitch, 9);
    const SurfaceLayout layout(3, 2, PF_RGBA32F);
    EXPECT_EQ(layout.pitch, 48);
    EXPECT_EQ(layout.alphaFormat, AF_STRAIGHT);
    EXPECT_EQ(layout.colorSpace, CS_SRGB);
}

TEST(SurfaceTest, AllocationIsAlignedAndKeepsRowDirection)
{
    SurfaceLayout layout(3, 4, PF_LUM32F);
    layout.pitch = -12;
    Surface bottomUp(layout, 64);
    EXPECT_EQ(bottomUp.pitch(), -12);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bottomUp.row(3)) % 64, 0u);
    EXPECT_EQ(bottomUp.byteSize(), 48u);

    layout.pitch = 0;
    EXPECT_EQ(Surface(layout, 64).pitch(), 12);

    SurfaceLayout padded(10, 2, PF_RGBA8);
    padded.pitch = 64;
    EXPECT_EQ(Surface(padded, 64).pitch(), 64);

    EXPECT_TRUE(Surface(SurfaceLayout(0, 5, PF_RGBA8), 64).isEmpty());
}

TEST(SurfaceTest, MovesTransferOwnershipAndRunTheDeleterOnce)
{
    int released = 0;
    std::vector<std::uint8_t> pixels(4);
    {
        Surface owner(pixels.data(), SurfaceLayout(1, 1, PF_RGBA8), [&] { ++released; });
        Surface moved(std::move(owner));
        EXPECT_TRUE(owner.isEmpty());
        EXPECT_EQ(owner.width(), 1u);
        Surface assigned;
        assigned = std::move(moved);
        assigned = std::move(assigned);
        EXPECT_EQ(released, 0);
        const Surface view = assigned.view();
        EXPECT_EQ(view.data, assigned.data);
        EXPECT_FALSE(view.deleter);
    }
    EXPECT_EQ(released, 1);
}

TEST(SurfaceTest, FlippingTwiceRestoresTheSurface)
{
    Surface surface(SurfaceLayout(2, 3, PF_LUM8), 64);
    auto* const data = surface.data;
    surface.flipVertically();
    EXPECT_EQ(surface.data, data + 4);
    EXPECT_EQ(surface.pitch(), -2);
    surface.flipVertically();
    EXPECT_EQ(surface.data, data);
    EXPECT_EQ(surface.pitch(), 2);
    EXPECT_EQ(Surface().subView(1, 1, 5, 5).width(), 0u);

    const Surface corners = surface.subViewOfCorners(1, 1, 2, 3);
    EXPECT_EQ(corners.data, surface.data + 2 + 1);
    EXPECT_EQ(corners.size(), (SurfaceSize{1, 2}));
}

TEST(SurfaceConversionTest, ConvertsBetweenComponentTypesAndChannelCounts)
{
    const auto rgb = makeSurface<std::uint8_t>(1, 1, PF_RGB8, {10, 20, 30});
    Surface bgra;
    rgb.convertTo(bgra, PF_BGRA8);
    EXPECT_EQ(pixelValues<std::uint8_t>(bgra), (std::vector<std::uint8_t>{30, 20, 10, 255}));

    Surface rgba16;
    bgra.convertTo(rgba16, PF_RGBA16);
    EXPECT_EQ(pixelValues<std::uint16_t>(rgba16), (std::vector<std::uint16_t>{2570, 5140, 7710, 65535}));

    Surface lum16;
    makeSurface<std::uint8_t>(1, 1, PF_BGR8, {30, 20, 10}).convertTo(lum16, PF_LUM16);
    EXPECT_EQ(pixelValues<std::uint16_t>(lum16), (std::vector<std::uint16_t>{5140}));

    Surface grey;
    makeSurface<std::uint8_t>(3, 1, PF_RGB8, {255, 255, 255, 1, 1, 1, 0, 0, 1}).convertTo(grey, PF_LUM8);
    EXPECT_EQ(pixelValues<std::uint8_t>(grey), (std::vector<std::uint8_t>{255, 1, 0}));

    Surface narrowed;
    makeSurface<float>(4, 1, PF_LUM32F, {1.5f, -0.1f, 0.5f, 0.25f}).convertTo(narrowed, PF_LUM8);
    EXPECT_EQ(pixelValues<std::uint8_t>(narrowed), (std::vector<std::uint8_t>{255, 0, 128, 64}));
}

TEST(SurfaceConversionTest, HalfFloatsRoundTripAndMissingAlphaIsOpaque)
{
    const auto luminance = makeSurface<float>(2, 1, PF_LUMALPHA32F, {0.25f, 0.5f, -2.0f, 1.0f});
    Surface half;
    luminance.convertTo(half, PF_RGBA16F);
    const auto halves = pixelValues<std::uint16_t>(half);
    EXPECT_EQ(halves[0], floatToHalf(0.25f));
    EXPECT_EQ(halves[3], 0x3800); // 0.5
    EXPECT_FLOAT_EQ(halfToFloat(halves[4]), -2.0f);
    EXPECT_EQ(halves[7], 0x3C00);

    Surface back;
    half.convertTo(back, PF_LUMALPHA32F);
    EXPECT_EQ(pixelValues<float>(back), (std::vector<float>{0.25f, 0.5f, -2.0f, 1.0f}));

    Surface withAlpha;
    makeSurface<float>(1, 1, PF_LUM32F, {0.75f}).convertTo(withAlpha, PF_LUMALPHA32F);
    EXPECT_EQ(pixelValues<float>(withAlpha), (std::vector<float>{0.75f, 1.0f}));

    Surface eightBit;
    makeSurface<std::uint16_t>(3, 1, PF_LUM16F, {0x3C00, 0x3800, 0xB400}).convertTo(eightBit, PF_LUM8);
    EXPECT_EQ(pixelValues<std::uint8_t>(eightBit), (std::vector<std::uint8_t>{255, 128, 0}));
}

TEST(SurfaceConversionTest, BottomUpSourceKeepsRowOrder)
{
    auto source = makeSurface<std::uint8_t>(1, 2, PF_LUM8, {10, 20});
    source.flipVertically();
    Surface converted;
    source.convertTo(converted, PF_LUM32F);
    EXPECT_LT(converted.pitch(), 0);
    EXPECT_EQ(pixelValues<float>(converted), (std::vector<float>{20 / 255.0f, 10 / 255.0f}));
}

TEST(SurfaceConversionTest, ConvertIntoRefusesADestinationOfAnotherSize)
{
    const auto source = makeSurface<std::uint8_t>(2, 2, PF_LUM8, {1, 2, 3, 4});
    Surface smaller(SurfaceLayout(1, 1, PF_LUM32F), 64);
    *reinterpret_cast<float*>(smaller.data) = 7.0f;
    source.convertInto(smaller);
    EXPECT_EQ(*reinterpret_cast<float*>(smaller.data), 7.0f);

    Surface empty;
    empty.layout.format = PF_LUM16;
    source.convertInto(empty);
    EXPECT_EQ(pixelValues<std::uint16_t>(empty), (std::vector<std::uint16_t>{257, 514, 771, 1028}));
}
