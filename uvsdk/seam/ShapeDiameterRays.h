#pragma once
// The raw shape diameter of chart faces: rays spread in a cone around the
// inward normal, cast from each face's centroid to the far side of the solid,
// their lengths reduced to one robust value per face.

#include "uvsdk/mesh/Point.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mesh {
class Face;
namespace raytracing {
class FaceScene;
}
} // namespace mesh

namespace seam::sdf {

// Unit directions in a frame whose third axis is the inward axis: a spherical
// Fibonacci set covering the cap whose lowest third component is
// 1 - 2 cos(coneAngle / 2). The default 120 degrees gives the inward
// hemisphere; 180 degrees collapses every direction onto the axis.
std::vector<mesh::Point> coneDirections(std::uint32_t count, float coneAngle);

// One distance per (face, direction), face after face; NaN for a ray that met
// nothing, and for every ray of a face without a usable normal or centroid
// (a zero-area face).
template <typename T>
std::vector<T> castFaceRays(std::span<const mesh::Face* const> faces, const mesh::raytracing::FaceScene& scene,
                            const std::vector<mesh::Point>& directions, float eps);

// The median of a non-empty list (the mean of the two middle ones for an even
// count); reorders the list.
template <typename T>
T median(std::vector<T>& values);

// The mean of a non-empty list of finite distances, or with the window the
// mean of those within one standard deviation of the median; reorders the list.
template <typename T>
T robustMeanDistance(std::vector<T>& distances, bool useStdDevWindow);

struct RayParameters {
    float coneAngle = 0.f;
    std::uint64_t raysPerFace = 0;
    float eps = 0.f;
    bool useStdDevWindow = true;
};

// The values of the faces [begin, end) of `faces`, written at the same
// positions of `values`; faces without a finite distance keep their entry.
template <typename T>
void computeFaceRayValues(std::span<const mesh::Face* const> faces, std::uint64_t begin, std::uint64_t end,
                          const mesh::raytracing::FaceScene& scene, const RayParameters& parameters,
                          std::vector<T>& values);

} // namespace seam::sdf
