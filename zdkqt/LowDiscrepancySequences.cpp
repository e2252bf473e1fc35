#include "zdkqt/LowDiscrepancySequences.h"

#include <cmath>

namespace Zdk {
namespace {

float fraction(float t)
{
    return t - std::floor(t);
}

} // namespace

Eigen::Vector2f r2SequencePoint(std::uint32_t index)
{
    // Reciprocals of the plastic number and of its square.
    constexpr float kA1 = 0.75487769f;
    constexpr float kA2 = 0.56984031f;
    const float i = float(index);
    return {fraction(0.5f + i * kA1), fraction(0.5f + i * kA2)};
}

float goldenRatioSequence(std::uint32_t index)
{
    const std::uint32_t next = index + 1u;
    return fraction(float(next) * 0.618034f);
}

} // namespace Zdk
