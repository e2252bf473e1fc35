#pragma once

#include <Eigen/Core>

#include <cstdint>

namespace Zdk {

// Point `index` of the R2 sequence (plastic-number based), starting at
// (0.5, 0.5); single precision, so long runs repeat the float rounding the
// shaders see.
Eigen::Vector2f r2SequencePoint(std::uint32_t index);

// frac((index + 1) * golden ratio conjugate); index + 1 wraps in 32 bits.
float goldenRatioSequence(std::uint32_t index);

} // namespace Zdk
