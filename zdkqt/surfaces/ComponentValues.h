#pragma once
// The per-value rules of the component-type conversions, shared by the plain,
// dithered and vector kernels so that they agree value for value.
#include "zdkqt/surfaces/HalfFloat.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace Zdk::Surfaces::ComponentValues {

// The single-precision values nearest 1/255 and 1/65535.
inline constexpr float r255 = 1.0f / 255.0f;
inline constexpr float r65535 = 1.0f / 65535.0f;
static_assert(std::bit_cast<std::uint32_t>(r255) == 0x3B808081u);
static_assert(std::bit_cast<std::uint32_t>(r65535) == 0x37800080u);

// Truncating narrowing that is right for normalised values from 2^-14 up to
// 65536: sign and top exponent bit, then the float's bits 26 to 13.
inline std::uint16_t fastHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    return static_cast<std::uint16_t>(((bits >> 16) & 0xC000u) | ((bits >> 13) & 0x3FFFu));
}

// [0, 1], NaN giving 0.
inline float clampUnit(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

inline std::uint8_t halfTo8(std::uint16_t h)
{
    if (h == 0 || (h & 0x8000u))
        return 0;
    if (h >= 0x3C00u)
        return 255;
    return static_cast<std::uint8_t>(((h & 0x3FFu) | 0x400u) >> (17 - ((h >> 10) & 0x1Fu)));
}

inline std::uint16_t halfTo16(std::uint16_t h)
{
    if (h == 0 || (h & 0x8000u))
        return 0;
    if (h >= 0x3C00u)
        return 65535;
    const std::uint32_t mantissa = (h & 0x3FFu) | 0x400u;
    const std::uint32_t exponent = (h >> 10) & 0x1Fu;
    return static_cast<std::uint16_t>(exponent < 9 ? mantissa >> (9 - exponent) : mantissa << (exponent - 9));
}

inline std::uint8_t floatTo8(float v)
{
    return static_cast<std::uint8_t>(clampUnit(v) * 255.0f + 0.5f);
}

inline std::uint16_t floatTo16(float v)
{
    return static_cast<std::uint16_t>(clampUnit(v) * 65535.0f + 0.5f);
}

inline std::uint16_t eightToHalf(std::uint8_t v)
{
    return fastHalf(float(v) * r255);
}

// 1 would come out as a subnormal-looking pattern read as 1.0, so it is 0.
inline std::uint16_t sixteenToHalf(std::uint16_t v)
{
    return v == 1 ? 0 : fastHalf(float(v) * r65535);
}

template <class T>
inline T load(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
inline void store(std::uint8_t* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof(T));
}

} // namespace Zdk::Surfaces::ComponentValues
