#include "uvsdk/geometry/OutlineDecimation.h"

#include <Eigen/Geometry>

namespace utilities::comgeo {
namespace {

using Line = Eigen::Hyperplane<double, 2>;

Line lineThrough(const Point2<float>& a, const Point2<float>& b)
{
    return Line::Through(a.cast<double>(), b.cast<double>());
}

} // namespace

Point2<float> lineIntersection(const Point2<float>& p0, const Point2<float>& p1, const Point2<float>& p2,
                               const Point2<float>& p3)
{
    const Line first = lineThrough(p0, p1);
    const Line second = lineThrough(p2, p3);
    if (first.normal().isApprox(second.normal(), 1e-12))
        return p1;
    return first.intersection(second).cast<float>();
}

Outline decimatePolygon(const Outline& polygon, float tolerance)
{
    const size_t n = polygon.size();
    if (n <= 3)
        return polygon;

    Outline output;
    output.reserve(n);
    size_t i = 0;
    while (true) {
        output.push_back(polygon[i]);
        if (i == n - 1)
            break;
        const Point2<float>& p0 = polygon[i];
        const Point2<float>& p1 = polygon[i + 1];
        if (i + 1 == n - 1) {
            i = i + 1;
            continue;
        }
        const Point2<float> direction = p1 - p0;

        bool accepted = false;
        Point2<float> corner;
        size_t runEnd = 0;
        for (size_t k = i + 2;; ++k) {
            const Point2<float>& pk = polygon[k];
            const size_t k1 = (k == n - 1) ? 0 : k + 1;
            const Point2<float>& pk1 = polygon[k1];
            if (!((pk - p1).dot(direction) > 0.0f) || !((pk1 - pk).dot(direction) > 0.0f))
                break;
            const Point2<float> x = lineIntersection(p0, p1, pk, pk1);
            const auto distance = static_cast<float>(lineThrough(p1, pk).absDistance(x.cast<double>()));
            if (!(tolerance > distance))
                break;
            accepted = true;
            corner = x;
            runEnd = k1;
            if (k == n - 1)
                break;
        }

        if (!accepted) {
            ++i;
            continue;
        }
        output.push_back(corner);
        if (runEnd == 0) // the run closed on the first point
            break;
        i = runEnd;
    }
    return output;
}

} // namespace utilities::comgeo
