#pragma once
// Planar polygon helpers of face construction: Newell normal, numerical rank,
// projection into the polygon's plane, integer quantisation and the simplicity
// test through the integer polygon clipper.

#include "uvsdk/mesh/Point.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace mesh {

struct IntPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

using PolygonRef = std::span<const Point* const>;
using Polygon2 = boost::container::small_vector<Point2, 4>;
using IntPolygon = std::vector<IntPoint>;

// Newell vector relative to the first corner; zero below three corners.
Point newellNormal(PolygonRef polygon);
// Number of singular values of the rows (p_k - p_0) not below
// max(t * largest, smallest normal double).
int polygonRank(PolygonRef polygon, double relativeThreshold);
Polygon2 projectToPlane(PolygonRef polygon, const Point& unitNormal);
IntPolygon toIntegerPolygon(std::span<const Point2> polygon);

// 0 when the positively wound region of the polygon is one simple ring whose
// vertices every corner walk matches; cornerMap then gives, per corner, its
// ring vertex or 0xFFFFFFFF. 1 or 2 otherwise (unusable polygon).
int simplifyPolygon(const IntPolygon& polygon, std::span<std::uint32_t> cornerMap);
int quantizeAndSimplify(std::span<const Point2> polygon, std::span<std::uint32_t> cornerMap);
// Matches the corners of q to the closed ring r (last point = first point);
// empty when no start corner walks the whole ring.
std::vector<int> mapCornersToRing(const IntPolygon& q, const IntPolygon& r);

} // namespace mesh
