#include "uvsdk/param/BoundaryPinning.h"

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace parameterize {

namespace {

double areaScale(double targetArea, const mesh::Mesh& chart)
{
    return std::sqrt(targetArea / chart.area());
}

} // namespace

BoundaryPair pickBoundaryVertexPair(const mesh::Mesh& chart)
{
    const mesh::BoundaryLoop* longest = nullptr;
    for (const mesh::BoundaryLoop& loop : chart.boundaries())
        if (!longest || loop.size() > longest->size())
            longest = &loop;
    if (!longest || longest->empty())
        return {};
    const mesh::Vertex* a = longest->front()->vertex();
    const mesh::Vertex* b = (*std::next(longest->begin(), static_cast<std::ptrdiff_t>(longest->size() / 2)))->vertex();
    if (a == b)
        return {};
    return {a, b};
}

template <typename T>
bool pinTwoBoundaryVertices(T targetArea, FixedVertices<T>& fixed)
{
    const BoundaryPair pair = pickBoundaryVertexPair(fixed.mesh());
    if (!pair.first)
        return false;
    const double distance = static_cast<double>((*pair.second->position() - *pair.first->position()).norm());
    const T h = static_cast<T>(0.5 * distance * areaScale(static_cast<double>(targetArea), fixed.mesh()));
    if (!std::isfinite(h))
        return false;
    fixed.fix(pair.first, {-h, T(0)});
    fixed.fix(pair.second, {h, T(0)});
    return true;
}

template <typename T>
bool pinTwoBoundaryVertices(T targetArea, FixedVertices<T>& fixed, const T* uvs)
{
    const mesh::Mesh& chart = fixed.mesh();
    const BoundaryPair pair = pickBoundaryVertexPair(chart);
    if (!pair.first)
        return false;
    using UV = typename FixedVertices<T>::UV;
    const std::uint32_t ia = chart.vertexIndex(pair.first), ib = chart.vertexIndex(pair.second);
    const UV a(uvs[2 * std::size_t(ia)], uvs[2 * std::size_t(ia) + 1]);
    const UV b(uvs[2 * std::size_t(ib)], uvs[2 * std::size_t(ib) + 1]);
    const T scale = std::sqrt(targetArea / chart.uvArea(uvs));
    const UV middle = (b + a) * T(0.5);
    const UV offset = (b - middle) * scale;
    if (!(middle - offset).allFinite() || !(middle + offset).allFinite())
        return false;
    fixed.fix(pair.first, middle - offset);
    fixed.fix(pair.second, middle + offset);
    return true;
}

namespace lscm {

// The pair is searched per loop by repeated farthest-point sweeps, which
// find the diameter of a loop (or a pair very near it) in linear time; an
// all-pairs table would not fit charts of a million vertices.
template <typename T>
void pinFarthestBoundaryPair(T targetArea, FixedVertices<T>& fixed)
{
    const mesh::Mesh& chart = fixed.mesh();
    double best = -1.0;
    const mesh::Vertex* first = nullptr;
    const mesh::Vertex* second = nullptr;
    for (const mesh::BoundaryLoop& loop : chart.boundaries()) {
        if (loop.empty())
            continue;
        const mesh::Vertex* a = loop.front()->vertex();
        for (int sweep = 0; sweep < 4; ++sweep) {
            const mesh::Vertex* farthest = a;
            double far = -1.0;
            for (const mesh::Halfedge* h : loop) {
                const double d = (*h->vertex()->position() - *a->position()).squaredNorm();
                if (d > far) {
                    far = d;
                    farthest = h->vertex();
                }
            }
            if (far > best) {
                best = far;
                first = a;
                second = farthest;
            }
            a = farthest;
        }
    }
    if (!first || first == second)
        return;
    const double h = 0.5 * std::sqrt(best) * areaScale(static_cast<double>(targetArea), chart);
    fixed.fix(first, {T(0), static_cast<T>(-h)});
    fixed.fix(second, {T(0), static_cast<T>(h)});
}

} // namespace lscm

namespace linear_abf {

template <typename T>
void pinFirstEdge(T targetArea, FixedVertices<T>& fixed)
{
    const mesh::Mesh& chart = fixed.mesh();
    if (chart.faces().empty())
        return;
    const mesh::FaceTriangle& triangle = chart.faces().front()->triangles().front();
    const mesh::Vertex* a = triangle.corners[0]->vertex();
    const mesh::Vertex* b = triangle.corners[1]->vertex();
    const double length = static_cast<double>((*b->position() - *a->position()).norm());
    const double d = 0.5 * length * areaScale(static_cast<double>(targetArea), chart);
    fixed.fix(a, {static_cast<T>(-d), T(0)});
    fixed.fix(b, {static_cast<T>(d), T(0)});
}

} // namespace linear_abf

#define PLESSA_INSTANTIATE(T)                                                  \
    template bool pinTwoBoundaryVertices<T>(T, FixedVertices<T>&);              \
    template bool pinTwoBoundaryVertices<T>(T, FixedVertices<T>&, const T*);    \
    template void lscm::pinFarthestBoundaryPair<T>(T, FixedVertices<T>&);       \
    template void linear_abf::pinFirstEdge<T>(T, FixedVertices<T>&);
PLESSA_INSTANTIATE(float)
PLESSA_INSTANTIATE(double)
#undef PLESSA_INSTANTIATE

} // namespace parameterize
