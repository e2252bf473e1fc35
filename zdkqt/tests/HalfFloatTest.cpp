#include "zdkqt/surfaces/HalfFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace Zdk::Surfaces;

TEST(HalfFloatTest, NarrowingRoundsTiesAwayFromZeroAndSaturates)
{
    struct Case {
        float value;
        std::uint16_t half;
    };
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {1.0f + 1.0f / 2048.0f, 0x3C01}, // halfway: away from zero, not to even
        {-(1.0f + 1.0f / 2048.0f), 0xBC01},
        {65504.0f, 0x7BFF},
        {65519.99f, 0x7BFF},
        {65520.0f, 0x7C00},
        {-70000.0f, 0xFC00},
        {std::ldexp(1.0f, -25), 0x0001}, // half the smallest subnormal rounds up
        {std::ldexp(1.0f, -26), 0x0000},
        {std::numeric_limits<float>::denorm_min(), 0x0000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {std::numeric_limits<float>::quiet_NaN(), 0x7E00},
        {-std::numeric_limits<float>::quiet_NaN(), 0xFE00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToHalf(c.value), c.half) << c.value;
}

TEST(HalfFloatTest, WideningIsExactForEveryPattern)
{
    for (std::uint32_t bits = 0; bits < 0x10000; ++bits) {
        const auto half = static_cast<std::uint16_t>(bits);
        const float value = halfToFloat(half);
        const std::uint32_t exponent = (bits >> 10) & 0x1F;
        const std::uint32_t mantissa = bits & 0x3FF;
        const float sign = (bits & 0x8000) ? -1.0f : 1.0f;
        if (exponent == 0x1F) {
            EXPECT_EQ(std::isnan(value), mantissa != 0) << bits;
            if (mantissa != 0) {
                EXPECT_EQ((std::bit_cast<std::uint32_t>(value) >> 13) & 0x3FF, mantissa) << bits;
            }
            continue;
        }
        const float expected = exponent == 0 ? sign * std::ldexp(float(mantissa), -24)
                                             : sign * std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected)) << bits;
        EXPECT_EQ(floatToHalf(value), half) << bits;
    }
}
