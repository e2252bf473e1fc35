#include "zdkqt/surfaces/HalfFloat.h"

#include <bit>

namespace Zdk::Surfaces {

float halfToFloat(std::uint16_t bits)
{
    // The exponent moves from bias 15 to bias 127 through one multiplication,
    // which also normalises subnormal halves; the top half exponent becomes
    // the float's infinity and NaN exponent afterwards.
    const float scaled = std::bit_cast<float>(std::uint32_t(bits & 0x7FFFu) << 13) * std::bit_cast<float>(0x77800000u);
    std::uint32_t result = std::bit_cast<std::uint32_t>(scaled);
    if (scaled >= 65536.0f)
        result |= 0x7F800000u;
    return std::bit_cast<float>(result | (std::uint32_t(bits & 0x8000u) << 16));
}

std::uint16_t floatToHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = bits & 0x80000000u;
    std::uint32_t magnitude = bits ^ sign;
    std::uint32_t result;
    if (magnitude >= 0x7F800000u) {
        result = magnitude == 0x7F800000u ? 0x7C00u : 0x7E00u;
    } else {
        magnitude &= ~0xFFFu;
        const float rescaled = std::bit_cast<float>(magnitude) * std::bit_cast<float>(0x07800000u); // 2^-112
        std::uint32_t rounded = std::bit_cast<std::uint32_t>(rescaled) + 0x1000u;
        if (rounded > 0x0F800000u)
            rounded = 0x0F800000u;
        result = rounded >> 13;
    }
    return static_cast<std::uint16_t>(result | (sign >> 16));
}

} // namespace Zdk::Surfaces
