#pragma once
// How the linear parameterizers fix position, rotation and scale: two chart
// vertices pinned at a distance that gives the chart its target UV area
// when the layout is isometric.

#include "uvsdk/param/FixedVertices.h"

namespace parameterize {

// Two vertices of the boundary loop with the most halfedges (the first of
// equal ones): where its first halfedge ends, and the vertex of the halfedge
// half-way round. Both null for a chart without boundary, or when they are
// one vertex (a loop that passes a vertex twice).
struct BoundaryPair {
    const mesh::Vertex* first = nullptr;
    const mesh::Vertex* second = nullptr;
};
BoundaryPair pickBoundaryVertexPair(const mesh::Mesh& chart);

// The pair at (-h, 0) and (h, 0), 2h being their 3D distance scaled by
// sqrt(targetArea / chart area). False, nothing pinned, when there is no
// pair or h is not finite.
template <typename T>
bool pinTwoBoundaryVertices(T targetArea, FixedVertices<T>& fixed);
// The pair about the midpoint M of their current UVs (`uvs`, vertex order),
// at M -/+ (uv(second) - M) s with s = sqrt(targetArea / current UV area).
// False, nothing pinned, when there is no pair or a position is not finite.
template <typename T>
bool pinTwoBoundaryVertices(T targetArea, FixedVertices<T>& fixed, const T* uvs);

namespace asap {
using parameterize::pinTwoBoundaryVertices;
}

namespace lscm {
// The two vertices of one boundary loop farthest apart in 3D, on the v axis
// at (0, -h) and (0, h), 2h being their distance scaled as above.
template <typename T>
void pinFarthestBoundaryPair(T targetArea, FixedVertices<T>& fixed);
} // namespace lscm

namespace linear_abf {
// Corners 0 and 1 of the chart's first triangle at (-d, 0) and (d, 0).
template <typename T>
void pinFirstEdge(T targetArea, FixedVertices<T>& fixed);
} // namespace linear_abf

} // namespace parameterize
