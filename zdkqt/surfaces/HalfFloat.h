#pragma once
// IEEE 754 binary16 values as the pixel kernels store them.
#include <cstdint>

namespace Zdk::Surfaces {

float halfToFloat(std::uint16_t bits);
// Round to nearest; beyond the half range gives infinity, NaN gives a NaN.
std::uint16_t floatToHalf(float value);

} // namespace Zdk::Surfaces
