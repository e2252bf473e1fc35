#pragma once

#include "uvsdk/geometry/PlanarPredicates.h"

#include <vector>

namespace utilities::comgeo {

using Outline = std::vector<Point2<float>>;

// Intersection of the line P0P1 with the line P2P3, computed in double
// precision; P1 when both lines have the same direction.
Point2<float> lineIntersection(const Point2<float>& p0, const Point2<float>& p1, const Point2<float>& p2,
                               const Point2<float>& p3);

// Replaces runs of short edges by the single point where the edges before and
// after the run meet, when that point lies within `tolerance` of the chord.
// The first point is always kept; the walk never wraps past the last point.
Outline decimatePolygon(const Outline& polygon, float tolerance);

} // namespace utilities::comgeo
