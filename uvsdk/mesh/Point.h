#pragma once
// Geometry types of the mesh model: single precision in the records.

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <limits>

namespace mesh {

using Point = Eigen::Vector3f;
using Point2 = Eigen::Vector2f;
using UV = Eigen::Vector2f;

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The process-wide "no coordinate" point (NaN, NaN, NaN); its address marks a
// missing coordinate in the graph iterators.
const Point& invalidPoint();

} // namespace mesh
