#include "uvsdk/mesh/PolygonHelpers.h"

#include "uvsdk/mesh/Face.h"
#include "uvsdk/util/NumericCast.h"

#include <Eigen/Geometry>
#include <Eigen/SVD>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mesh {

Point newellNormal(PolygonRef polygon)
{
    Point n = Point::Zero();
    const std::size_t count = polygon.size();
    if (count < 3)
        return n;
    const Point& d = *polygon[0];
    for (std::size_t i = 0; i < count; ++i) {
        const Point& a = *polygon[i];
        const Point& b = *polygon[(i + 1) % count];
        n.x() += (a.y() - b.y()) * ((a.z() - d.z()) + (b.z() - d.z()));
        n.y() += (a.z() - b.z()) * ((a.x() - d.x()) + (b.x() - d.x()));
        n.z() += (a.x() - b.x()) * ((a.y() - d.y()) + (b.y() - d.y()));
    }
    return n;
}

int polygonRank(PolygonRef polygon, double t)
{
    constexpr double kSmallest = std::numeric_limits<double>::min();
    const std::size_t n = polygon.size();
    if (n == 3) {
        // Closed form for triangles: the rows are 0, a, b; s1 s2 = |a x b| and
        // s1^2 + s2^2 = |a|^2 + |b|^2. Avoids an SVD per triangle.
        const Eigen::Vector3d a = (*polygon[1] - *polygon[0]).cast<double>();
        const Eigen::Vector3d b = (*polygon[2] - *polygon[0]).cast<double>();
        const double sumSq = a.squaredNorm() + b.squaredNorm();
        const double prod = a.cross(b).norm();
        const double disc = std::sqrt(std::max(0.0, (sumSq - 2 * prod) * (sumSq + 2 * prod)));
        const double s1 = std::sqrt((sumSq + disc) * 0.5);
        if (!(s1 >= kSmallest))
            return 0;
        const double s2 = prod / s1;
        const double threshold = std::max(t * s1, kSmallest);
        return s2 >= threshold ? 2 : 1;
    }
    Eigen::MatrixXd m(static_cast<Eigen::Index>(n), 3);
    for (std::size_t k = 0; k < n; ++k)
        m.row(static_cast<Eigen::Index>(k)) = (*polygon[k] - *polygon[0]).cast<double>().transpose();
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(m);
    const Eigen::VectorXd& s = svd.singularValues();
    const double threshold = std::max(t * (s.size() ? s(0) : 0.0), kSmallest);
    std::size_t rank = 0;
    for (Eigen::Index i = 0; i < s.size(); ++i)
        if (s(i) >= threshold)
            ++rank;
    return boost::numeric_cast<int>(rank);
}

Polygon2 projectToPlane(PolygonRef polygon, const Point& normal)
{
    Point first, second;
    FaceFrame::basisAround(normal, first, second);
    Polygon2 result;
    result.reserve(polygon.size());
    for (const Point* p : polygon) {
        const Point q = *p - *polygon[0];
        result.emplace_back(first.dot(q), second.dot(q));
    }
    return result;
}

IntPolygon toIntegerPolygon(std::span<const Point2> polygon)
{
    int ex = 0, ey = 0;
    for (const Point2& p : polygon) {
        int e = 0;
        std::frexp(p.x(), &e);
        ex = std::max(ex, p.x() == 0.f ? 0 : e);
        std::frexp(p.y(), &e);
        ey = std::max(ey, p.y() == 0.f ? 0 : e);
    }
    IntPolygon result;
    result.reserve(polygon.size());
    for (const Point2& p : polygon)
        result.push_back({static_cast<std::int64_t>(std::floor(std::ldexp(p.x(), 31 - ex))),
                          static_cast<std::int64_t>(std::floor(std::ldexp(p.y(), 31 - ey)))});
    return result;
}

namespace {

// Exact with coordinates below 2^31 in magnitude: the products need 128 bits.
bool collinear(const IntPoint& a, const IntPoint& b, const IntPoint& c)
{
    const __int128 abx = b.x - a.x, aby = b.y - a.y, acx = c.x - a.x, acy = c.y - a.y;
    return abx * acy - aby * acx == 0;
}

} // namespace

std::vector<int> mapCornersToRing(const IntPolygon& q, const IntPolygon& r)
{
    const std::size_t n = q.size();
    if (n == 0 || r.size() < 2)
        return {};
    const std::size_t m = utilities::toU32(r.size() - 1);
    utilities::toU32(n);
    for (std::size_t s = 0; s < n; ++s) {
        if (!(q[s] == r[0]))
            continue;
        std::vector<int> mapping(n, -1);
        boost::container::small_vector<std::size_t, 8> stack{s};
        std::size_t current = 0;
        // Every corner is pushed once per walk; the walk ends back on s.
        do {
            stack.push_back((stack.back() + 1) % n);
            if (stack.size() >= 3 && collinear(q[stack[stack.size() - 3]], q[stack[stack.size() - 2]], q[stack.back()]))
                stack.erase(stack.end() - 2);
            if (stack.size() >= 2 && q[stack[stack.size() - 2]] == q[stack.back()])
                stack.erase(stack.end() - 2);
            if (stack.size() == 2 && current < m && q[stack.back()] == r[current + 1]) {
                stack.erase(stack.begin());
                ++current;
            }
            const std::size_t top = stack.back();
            mapping[top] = q[top] == r[current] ? static_cast<int>(current % m) : -1;
        } while (stack.back() != s);
        if (current == m)
            return mapping;
    }
    return {};
}

int simplifyPolygon(const IntPolygon& polygon, std::span<std::uint32_t> cornerMap)
{
    ClipperLib::Path path;
    path.reserve(polygon.size());
    for (const IntPoint& p : polygon)
        path.emplace_back(p.x, p.y);
    ClipperLib::Clipper clipper;
    clipper.PreserveCollinear(true);
    clipper.StrictlySimple(true);
    clipper.AddPath(path, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftPositive, ClipperLib::pftPositive);

    std::size_t positive = 0, negative = 0;
    const ClipperLib::Path* ring = nullptr;
    for (const ClipperLib::Path& p : solution) {
        const double area = ClipperLib::Area(p);
        if (area > 0) {
            ++positive;
            ring = &p;
        } else if (area < 0) {
            ++negative;
        }
    }
    utilities::toU32(positive);
    utilities::toU32(negative);
    if (solution.empty() || positive == 0)
        return 2;
    if (positive >= 2 || negative > 0)
        return 1;

    IntPolygon closed;
    closed.reserve(ring->size() + 1);
    for (const ClipperLib::IntPoint& p : *ring)
        closed.push_back({p.X, p.Y});
    closed.push_back(closed.front());
    const std::vector<int> mapping = mapCornersToRing(polygon, closed);
    if (mapping.empty())
        return 1;
    for (std::size_t i = 0; i < mapping.size() && i < cornerMap.size(); ++i)
        cornerMap[i] = static_cast<std::uint32_t>(mapping[i]);
    return 0;
}

int quantizeAndSimplify(std::span<const Point2> polygon, std::span<std::uint32_t> cornerMap)
{
    return simplifyPolygon(toIntegerPolygon(polygon), cornerMap);
}

} // namespace mesh
