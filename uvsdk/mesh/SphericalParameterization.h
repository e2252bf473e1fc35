#pragma once
// A closed chart mapped onto the unit sphere by conformalized mean curvature
// flow (each step an implicit smoothing with the mass matrix of the current
// surface and the stiffness matrix of the first, then back to unit area),
// and the distortion of every triangle of that map, which the seamers'
// spherical vertex selection reads.

#include <cstdint>

namespace mesh {

class Mesh;

struct SphericalParameterizationParameters {
    std::uint32_t nbIterations = 50;
    double timeStep = 0.1;
    bool projectOnUnitSphere = true;
};

const SphericalParameterizationParameters* defaultSphericalParameterizationParameters();

// Three values per vertex (vertex order) into `out`; 0, or -1 (`out`
// untouched) for a chart with a boundary, without area, with a triangle
// without area, or when a solve fails or gives positions that are not
// finite. Null parameters are the defaults.
template <typename T>
std::int32_t sphericalParameterization(const Mesh& chart, T* out, const SphericalParameterizationParameters* params);

// One score per triangle (faces in order, each face's triangles in order):
// max(s1, 1 / |s2|) of the map from the chart's triangle to the sphere's,
// s2 negative for a triangle turned over; NaN for a degenerate triangle.
template <typename T>
void sphericalDistortions(const Mesh& chart, const T* sphere, T* out);

} // namespace mesh
