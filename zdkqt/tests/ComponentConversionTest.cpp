#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/surfaces/Surface.h"
#include "zdkqt/tests/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <set>

using namespace Zdk::Surfaces;
using Zdk::Testing::makeSurface;
using Zdk::Testing::pixelValues;

namespace {

template <class To, class From>
To convertOne(PixelFormat from, From value, PixelFormat componentType)
{
    Surface converted;
    makeSurface<From>(1, 1, from, {value}).convertComponentType(converted, componentType);
    return pixelValues<To>(converted).at(0);
}

} // namespace

TEST(ComponentConversionTest, StatedValues)
{
    EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM8, std::uint8_t(255), PF_LUM16), 65535);
    EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM8, std::uint8_t(128), PF_LUM16), 32896);
    EXPECT_EQ(convertOne<std::uint8_t>(PF_LUM16, std::uint16_t(65535), PF_LUM8), 255);
    EXPECT_EQ(convertOne<std::uint8_t>(PF_LUM16, std::uint16_t(255), PF_LUM8), 0);

    struct HalfCase {
        std::uint16_t half;
        std::uint8_t eight;
        std::uint16_t sixteen;
    };
    for (const HalfCase c : {HalfCase{0x3C00, 255, 65535}, HalfCase{0x3800, 128, 32768}, HalfCase{0xB400, 0, 0},
                             HalfCase{0x7C00, 255, 65535}, HalfCase{0x0000, 0, 0}}) {
        EXPECT_EQ(convertOne<std::uint8_t>(PF_LUM16F, c.half, PF_LUM8), c.eight) << c.half;
        EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM16F, c.half, PF_LUM16), c.sixteen) << c.half;
    }

    struct FloatCase {
        float value;
        std::uint8_t eight;
        std::uint16_t sixteen;
    };
    for (const FloatCase c : {FloatCase{1.5f, 255, 65535}, FloatCase{-0.1f, 0, 0}, FloatCase{0.5f, 128, 32768},
                              FloatCase{NAN, 0, 0}}) {
        EXPECT_EQ(convertOne<std::uint8_t>(PF_LUM32F, c.value, PF_LUM8), c.eight) << c.value;
        EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM32F, c.value, PF_LUM16), c.sixteen) << c.value;
    }

    EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM16, std::uint16_t(1), PF_LUM16F), 0);
    EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM16, std::uint16_t(3), PF_LUM16F), 0x0200);
    EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM16, std::uint16_t(65535), PF_LUM16F), 0x3C00);
    EXPECT_EQ(convertOne<std::uint16_t>(PF_LUM8, std::uint8_t(255), PF_LUM16F), 0x3C00);
}

TEST(ComponentConversionTest, BlueFirstOrderIsLeftAndReachedAsTheDestinationSays)
{
    Surface wide;
    makeSurface<std::uint8_t>(1, 1, PF_BGRA8, {1, 2, 3, 4}).convertComponentType(wide, PF_LUM16);
    EXPECT_EQ(wide.format(), PF_RGBA16);
    EXPECT_EQ(pixelValues<std::uint16_t>(wide), (std::vector<std::uint16_t>{771, 514, 257, 1028}));

    Surface bgra(SurfaceLayout(1, 1, PF_BGRA8), surfaceAlignment);
    makeSurface<float>(1, 1, PF_RGBA32F, {1.0f, 0.0f, 0.5f, 1.0f}).convertComponentType(bgra, PF_LUM8);
    EXPECT_EQ(pixelValues<std::uint8_t>(bgra), (std::vector<std::uint8_t>{128, 0, 255, 255}));
}

TEST(ComponentConversionTest, SameTypeOrUnknownTargetWritesNothing)
{
    Surface narrowed;
    makeSurface<std::uint16_t>(1, 1, PF_RGBA16, {1, 2, 3, 4}).convertComponentType(narrowed, PF_LUM16);
    EXPECT_EQ(narrowed.format(), PF_RGBA16); // allocated, not written

    Surface untouched;
    makeSurface<std::uint16_t>(1, 1, PF_RGBA16, {1, 2, 3, 4}).convertComponentType(untouched, PF_RGB8);
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(ComponentConversionTest, BottomUpSourceGivesABottomUpResultInRowOrder)
{
    auto source = makeSurface<float>(1, 2, PF_LUM32F, {0.0f, 1.0f});
    source.flipVertically();
    Surface converted;
    source.convertComponentType(converted, PF_LUM8);
    EXPECT_LT(converted.pitch(), 0);
    EXPECT_EQ(pixelValues<std::uint8_t>(converted), (std::vector<std::uint8_t>{255, 0}));
}

namespace {

// The error diffusion written out once more, plainly, for float to 8-bit.
std::vector<std::uint8_t> referenceDither(const std::vector<float>& values, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t channels, std::uint8_t ditherChannels)
{
    const std::size_t stride = channels * (width + 4);
    std::vector<std::vector<float>> error(height + 2, std::vector<float>(stride, 0.0f));
    std::uint32_t state = 1;
    const float offset = 1.0f / 512.0f, scale = 2.0f * offset / 2147483648.0f;
    std::vector<std::uint8_t> out(values.size());
    const auto plain = [](float v) {
        const float unit = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return std::uint8_t(unit * 255.0f + 0.5f);
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                const std::size_t i = (std::size_t(y) * width + x) * channels + c;
                if (!(ditherChannels & (1u << c))) {
                    out[i] = plain(values[i]);
                    continue;
                }
                state = std::uint32_t(std::uint64_t(state) * 48271 % 2147483647);
                const float noise = float(state) * scale - offset;
                const std::size_t at = (x + 2) * channels + c;
                out[i] = plain(values[i] + (noise + error[y][at]));
                const float e = values[i] - float(out[i]) / 255.0f;
                const float weights[3][5] = {{0, 0, 0, 0.15625f, 0.09375f},
                                             {0.0625f, 0.125f, 0.15625f, 0.125f, 0.0625f},
                                             {0, 0.0625f, 0.09375f, 0.0625f, 0}};
                for (int row = 0; row < 3; ++row) {
                    for (int k = -2; k <= 2; ++k) {
                        if (weights[row][k + 2] != 0.0f)
                            error[y + row][at + k * int(channels)] += e * weights[row][k + 2];
                    }
                }
            }
        }
    }
    return out;
}

} // namespace

TEST(DitheredConversionTest, FloatToEightIsBitExactToTheStatedWeights)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
    const std::uint32_t width = 23, height = 9;
    std::vector<float> values(width * height * 4);
    for (float& v : values)
        v = unit(random);
    const auto source = makeSurface<float>(width, height, PF_RGBA32F, values);
    Surface dithered;
    source.convertTo(dithered, PF_RGBA8, 0x07);
    EXPECT_EQ(pixelValues<std::uint8_t>(dithered), referenceDither(values, width, height, 4, 0x07));

    // The same again: the noise restarts with every conversion.
    Surface again;
    source.convertTo(again, PF_RGBA8, 0x07);
    EXPECT_EQ(pixelValues<std::uint8_t>(again), pixelValues<std::uint8_t>(dithered));

    // Alpha was not asked for: it is the plain conversion.
    Surface plain;
    source.convertTo(plain, PF_RGBA8);
    const auto d = pixelValues<std::uint8_t>(dithered), p = pixelValues<std::uint8_t>(plain);
    int colourDifferences = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i % 4 == 3)
            EXPECT_EQ(d[i], p[i]);
        else
            colourDifferences += d[i] != p[i];
    }
    EXPECT_GT(colourDifferences, 0);
}

TEST(DitheredConversionTest, ConstantHalfStaysWithinOneStep)
{
    const std::uint32_t width = 32, height = 16;
    Surface source(SurfaceLayout(width, height, PF_RGB32F), surfaceAlignment);
    source.fill(0.5f, 0.5f, 0.5f, 1.0f);
    Surface dithered;
    source.convertTo(dithered, PF_RGB8, 0x07);
    const auto values = pixelValues<std::uint8_t>(dithered);
    EXPECT_EQ(std::set<std::uint8_t>(values.begin(), values.end()), (std::set<std::uint8_t>{127, 128}));
}

TEST(DitheredConversionTest, EveryNarrowingPairDithers)
{
    struct Pair {
        PixelFormat from;
        PixelFormat to;
    };
    for (const Pair pair : {Pair{PF_LUM16, PF_LUM8}, Pair{PF_LUM16F, PF_LUM8}, Pair{PF_LUM32F, PF_LUM8},
                            Pair{PF_LUM32F, PF_LUM16}, Pair{PF_LUM16, PF_LUM16F}, Pair{PF_LUM32F, PF_LUM16F}}) {
        // A smooth ramp, which plain rounding turns into bands.
        Surface ramp(SurfaceLayout(64, 8, PF_LUM32F), surfaceAlignment);
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 64; ++x)
                reinterpret_cast<float*>(ramp.row(y))[x] = (x + 0.37f) / 64.0f / 300.0f + 0.2f;
        Surface source;
        ramp.convertTo(source, pair.from);
        Surface plain, dithered;
        source.convertTo(plain, pair.to);
        source.convertTo(dithered, pair.to, 0x01);
        const auto bytesOf = [](const Surface& s) { return pixelValues<std::uint8_t>(s); };
        EXPECT_NE(bytesOf(dithered), bytesOf(plain)) << pixelFormatName(pair.from).toStdString() << " -> "
                                                     << pixelFormatName(pair.to).toStdString();
    }
}
