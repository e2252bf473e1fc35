#pragma once
// IEEE 754 binary16 values as the pixel kernels store them. The software
// conversions are exact in one direction and round ties away from zero in
// the other; they need subnormal arithmetic (no flush-to-zero mode).
#include <cstdint>

namespace Zdk::Surfaces {

// Exact: zeros keep their sign, subnormals become the equal normal float,
// infinities and NaNs (with their payload) carry over.
float halfToFloat(std::uint16_t bits);

// Round to nearest, ties away from zero; magnitudes of 65520 and above give
// an infinity of their sign, any NaN gives 0x7E00 with its sign.
std::uint16_t floatToHalf(float value);

} // namespace Zdk::Surfaces
