#include "uvsdk/param/Barycentric.h"

#include "uvsdk/mesh/Mesh.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace parameterize::barycentric {

namespace {

// Where a fraction t of the outline lies on a square of side a centred at
// the origin, from the lower left corner counter-clockwise.
template <typename T>
Eigen::Matrix<T, 2, 1> onSquare(T t, T a)
{
    const T h = a * T(0.5);
    if (t < T(0.5)) {
        if (t < T(0.25))
            return {(t * T(4)) * a - h, -h};
        return {h, ((t - T(0.25)) * T(4)) * a - h};
    }
    if (t < T(0.75))
        return {h - ((t - T(0.5)) * T(4)) * a, h};
    return {-h, h - ((t - T(0.75)) * T(4)) * a};
}

} // namespace

template <typename T>
std::unique_ptr<FixedVertices<T>> fixBoundary(const mesh::Mesh& chart, T area, BoundaryShape shape)
{
    // Arc length from the loop's start vertex (where its first halfedge
    // begins) to the end of each halfedge; lengths in single precision, as
    // the positions are.
    const mesh::BoundaryLoop* winner = nullptr;
    std::vector<T> arcs, candidate;
    T best = std::numeric_limits<T>::lowest();
    for (const mesh::BoundaryLoop& loop : chart.boundaries()) {
        if (loop.size() < 3)
            continue;
        candidate.clear();
        candidate.reserve(loop.size());
        const mesh::Point* previous = loop.back()->vertex()->position();
        T length = T(0);
        for (const mesh::Halfedge* h : loop) {
            const mesh::Point* p = h->vertex()->position();
            length += static_cast<T>((*p - *previous).norm());
            candidate.push_back(length);
            previous = p;
        }
        if (length > best) {
            best = length;
            winner = &loop;
            arcs.swap(candidate);
        }
    }
    if (!winner || !std::isfinite(best) || !(best > T(0)))
        return nullptr;
    arcs.back() = T(0);

    auto fixed = std::make_unique<FixedVertices<T>>(chart);
    const T radius = std::sqrt(area) * static_cast<T>(std::numbers::inv_sqrtpi);
    const T side = std::sqrt(area);
    std::size_t k = 0;
    for (const mesh::Halfedge* h : *winner) {
        const T t = arcs[k++] / best;
        typename FixedVertices<T>::UV uv;
        if (shape == BoundaryShape::Circle) {
            const T angle = t * static_cast<T>(2 * std::numbers::pi);
            uv = {radius * std::cos(angle), radius * std::sin(angle)};
        } else {
            uv = onSquare(t, side);
        }
        fixed->fix(h->vertex(), uv);
    }
    return fixed;
}

template std::unique_ptr<FixedVertices<float>> fixBoundary<float>(const mesh::Mesh&, float, BoundaryShape);
template std::unique_ptr<FixedVertices<double>> fixBoundary<double>(const mesh::Mesh&, double, BoundaryShape);

} // namespace parameterize::barycentric
