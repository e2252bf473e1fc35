#pragma once
// How the linear parameterizers fix position, rotation and scale: two chart
// vertices pinned at a distance that gives the chart its target UV area
// when the layout is isometric.

#include "uvsdk/param/FixedVertices.h"

namespace parameterize {

// The first vertex of the longest boundary loop (most halfedges, the first
// such loop on ties) at (-h, 0) and the vertex half-way round it at (h, 0),
// 2h being their 3D distance scaled by sqrt(targetArea / chart area).
template <typename T>
void pinTwoBoundaryVertices(T targetArea, FixedVertices<T>& fixed);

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
