#include "zdkqt/surfaces/HalfFloat.h"

#include <Eigen/Core>

namespace Zdk::Surfaces {

float halfToFloat(std::uint16_t bits)
{
    return static_cast<float>(Eigen::numext::bit_cast<Eigen::half>(bits));
}

std::uint16_t floatToHalf(float value)
{
    return Eigen::numext::bit_cast<std::uint16_t>(Eigen::half(value));
}

} // namespace Zdk::Surfaces
