#pragma once

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <type_traits>

// Exact planar predicates of the packers, over float or signed 64-bit integer
// points. No tolerance: callers that need one apply it themselves. The integer
// forms are exact while coordinate magnitudes stay below 2^30.
namespace utilities::comgeo {

template <typename S>
using Point2 = Eigen::Matrix<S, 2, 1>;

enum class SegmentIntersection : uint8_t { Crossing = 0, Touching = 1, Overlapping = 2, Identical = 3, Disjoint = 4 };

// (Q - P) x (R - P).
template <typename S>
S crossProduct(const Point2<S>& p, const Point2<S>& q, const Point2<S>& r)
{
    return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
}

// +1 counter-clockwise, -1 clockwise, 0 collinear. A NaN counts as clockwise.
template <typename S>
int orientation(const Point2<S>& p, const Point2<S>& q, const Point2<S>& r)
{
    if constexpr (std::is_integral_v<S>) {
        const S a = (q.x() - p.x()) * (r.y() - p.y());
        const S b = (q.y() - p.y()) * (r.x() - p.x());
        if (a == b)
            return 0;
        return a - b > 0 ? 1 : -1;
    } else {
        const S value = crossProduct(p, q, r);
        if (value == S(0))
            return 0;
        return value > S(0) ? 1 : -1;
    }
}

template <typename S>
bool isStrictlyInsideBox(const Point2<S>& p, const Point2<S>& a, const Point2<S>& b)
{
    using std::max;
    using std::min;
    return min(a.x(), b.x()) < p.x() && p.x() < max(a.x(), b.x()) && min(a.y(), b.y()) < p.y()
        && p.y() < max(a.y(), b.y());
}

// Endpoints are not on the segment.
template <typename S>
bool isStrictlyOnSegment(const Point2<S>& p, const Point2<S>& a, const Point2<S>& b)
{
    if (crossProduct(p, a, b) != S(0))
        return false;
    const auto strictlyBetween = [](S v, S e0, S e1) { return (e0 < v && v < e1) || (e1 < v && v < e0); };
    return strictlyBetween(p.x(), a.x(), b.x()) || strictlyBetween(p.y(), a.y(), b.y());
}

// Same sign bit of the three edge tests: for a counter-clockwise triangle,
// points on its edges count as inside.
inline bool isInTriangle(const Point2<float>& p, const Point2<float>& a, const Point2<float>& b,
                         const Point2<float>& c)
{
    const bool s0 = std::signbit(crossProduct<float>(c, a, p));
    const bool s1 = std::signbit(crossProduct<float>(a, b, p));
    const bool s2 = std::signbit(crossProduct<float>(b, c, p));
    return s0 == s1 && s1 == s2;
}

// Whether P lies inside the corner at B of a counter-clockwise outline A, B, C.
template <typename S>
bool isInCone(const Point2<S>& p, const Point2<S>& a, const Point2<S>& b, const Point2<S>& c)
{
    const auto strictlyLeft = [&p](const Point2<S>& x, const Point2<S>& y) { return orientation(x, p, y) == -1; };
    if (crossProduct(a, b, c) >= S(0))
        return strictlyLeft(a, b) && strictlyLeft(b, c);
    return strictlyLeft(a, b) || strictlyLeft(b, c);
}

template <typename S>
SegmentIntersection segmentsIntersection(const Point2<S>& p, const Point2<S>& q, const Point2<S>& r,
                                         const Point2<S>& s)
{
    const int o1 = orientation(r, p, q);
    const int o2 = orientation(s, p, q);
    const int o3 = orientation(p, r, s);
    const int o4 = orientation(q, r, s);
    if (o1 != o2 && o3 != o4)
        return (o1 && o2 && o3 && o4) ? SegmentIntersection::Crossing : SegmentIntersection::Touching;
    if ((o1 == 0 && isStrictlyInsideBox(r, p, q)) || (o2 == 0 && isStrictlyInsideBox(s, p, q))
        || (o3 == 0 && isStrictlyInsideBox(p, r, s)) || (o4 == 0 && isStrictlyInsideBox(q, r, s)))
        return SegmentIntersection::Overlapping;
    if ((p == r && q == s) || (p == s && q == r))
        return SegmentIntersection::Identical;
    if (p == r || q == s || p == s || q == r)
        return SegmentIntersection::Touching;
    return SegmentIntersection::Disjoint;
}

inline bool lessXY(const Point2<float>& a, const Point2<float>& b)
{
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

// Orders directions counter-clockwise from the positive x axis.
inline bool lessPolarAngle(const Point2<float>& a, const Point2<float>& b)
{
    const auto quadrant = [](const Point2<float>& v) {
        if (v.y() >= 0.0f)
            return v.x() > 0.0f ? 0 : 1;
        return v.x() < 0.0f ? 2 : 3;
    };
    const int qa = quadrant(a);
    const int qb = quadrant(b);
    if (qa != qb)
        return qa < qb;
    return a.x() * b.y() > b.x() * a.y();
}

} // namespace utilities::comgeo
