#pragma once

#include <Eigen/Core>

namespace Zdk {

// Each component clamped to [0, 1]; NaN becomes 0, as the shaders fed by it
// would otherwise propagate it.
inline Eigen::Vector3f saturateVector3(const Eigen::Vector3f& v)
{
    return v.unaryExpr([](float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; });
}

template <class Function>
Eigen::Vector2f mapVector2(const Eigen::Vector2f& v, Function&& function)
{
    return {function(v.x()), function(v.y())};
}

} // namespace Zdk
