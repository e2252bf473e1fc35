#pragma once
// Single values in and out of the stored component types, and the sRGB
// transfer curves, in single precision.
#include "zdkqt/surfaces/ComponentValues.h"

#include <cstdint>

namespace Zdk::Surfaces {

// Below 0 gives 0, above 1 the largest value (NaN gives 0), else rounded.
inline std::uint8_t toUnorm8(float value)
{
    return ComponentValues::floatTo8(value);
}
inline std::uint16_t toUnorm16(float value)
{
    return ComponentValues::floatTo16(value);
}
inline std::uint16_t toHalf(float value)
{
    return floatToHalf(value);
}

// Linear to sRGB-encoded and back; not clamped.
float encodeSrgb(float linear);
float decodeSrgb(float encoded);

// Per component type: 8-bit through 256-entry tables, 16-bit through the
// normalised curve, half through float, float directly.
std::uint8_t linearToSrgb(std::uint8_t value);
std::uint8_t srgbToLinear(std::uint8_t value);
std::uint16_t linearToSrgb16(std::uint16_t value);
std::uint16_t srgbToLinear16(std::uint16_t value);
std::uint16_t linearToSrgbHalf(std::uint16_t value);
std::uint16_t srgbToLinearHalf(std::uint16_t value);
inline float linearToSrgb(float value)
{
    return encodeSrgb(value);
}
inline float srgbToLinear(float value)
{
    return decodeSrgb(value);
}

// Store the first `count` (1 to 4) components of a float colour.
void writeUnorm8(const float* colour, std::uint32_t count, std::uint8_t* out);
void writeUnorm16(const float* colour, std::uint32_t count, std::uint8_t* out);
void writeHalf(const float* colour, std::uint32_t count, std::uint8_t* out);

// One stored component as a float, repeated into four.
struct Float4 {
    float v[4];
};
Float4 readUnorm8(std::uint8_t value);
Float4 readUnorm16(std::uint16_t value);
Float4 readHalf(std::uint16_t value);

} // namespace Zdk::Surfaces
