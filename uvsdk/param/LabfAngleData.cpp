#include "uvsdk/param/LabfAngleData.h"

#include "uvsdk/param/ChartTriangles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace parameterize::linear_abf {

template <typename T>
AngleData<T>::AngleData(const mesh::Mesh& chart) : chart_(&chart)
{
    numberInteriorVertices();
    computeTargetAngles();
}

template <typename T>
std::uint32_t AngleData<T>::interiorIndex(const mesh::Vertex* vertex) const
{
    const auto& vertices = chart_->vertices();
    const std::uint32_t index = chart_->vertexIndex(vertex);
    if (index >= vertices.size() || vertices[index] != vertex)
        return kNotInterior;
    return interiorIndex_[index];
}

template <typename T>
void AngleData<T>::numberInteriorVertices()
{
    const std::uint32_t n = chart_->nbVertices();
    std::vector<bool> onBoundary(n, false);
    // Every loop counts, slits of two halfedges included: the angles around
    // such a vertex do not close a full wheel.
    for (const mesh::BoundaryLoop& loop : chart_->boundaries())
        for (const mesh::Halfedge* h : loop)
            onBoundary[chart_->vertexIndex(h->vertex())] = true;
    interiorIndex_.assign(n, kNotInterior);
    for (std::uint32_t i = 0; i < n; ++i)
        if (!onBoundary[i])
            interiorIndex_[i] = nbInteriorVertices_++;
}

template <typename T>
void AngleData<T>::computeTargetAngles()
{
    constexpr T pi = std::numbers::pi_v<T>;
    constexpr T minimum = T(2.5) * pi / T(180);
    using Vector3 = Eigen::Matrix<T, 3, 1>;

    const std::size_t nT = chart_->nbTriangles();
    targetAngles_.clear();
    targetAngles_.reserve(3 * nT);
    std::vector<std::uint32_t> cornerInterior;
    cornerInterior.reserve(3 * nT);
    std::vector<T> angleSum(nbInteriorVertices_, T(0));

    forEachChartTriangle<T>(*chart_, [&](const ChartTriangle<T>& tri, std::uint32_t) {
        std::array<Vector3, 3> p;
        for (int c = 0; c < 3; ++c)
            p[c] = tri.vertices[c]->position()->template cast<T>();
        std::array<T, 3> alpha{};
        int nbSmall = 0;
        std::array<int, 2> small{};
        for (int b = 0; b < 3; ++b) {
            Vector3 e1 = p[(b + 1) % 3] - p[b], e2 = p[(b + 2) % 3] - p[b];
            if (e1.squaredNorm() > T(0))
                e1.normalize();
            if (e2.squaredNorm() > T(0))
                e2.normalize();
            // Rounding can push the cosine of a flat corner past 1.
            alpha[b] = std::acos(std::clamp(e1.dot(e2), T(-1), T(1)));
            if (alpha[b] < minimum) {
                alpha[b] = minimum;
                if (nbSmall < 2)
                    small[nbSmall] = b;
                ++nbSmall;
            }
        }
        if (nbSmall == 1) {
            // The smaller of the other two shrinks in proportion, the larger
            // takes the rest, so that the triangle still sums to pi.
            const int s = small[0], prev = (s + 2) % 3, next = (s + 1) % 3;
            const int smaller = alpha[prev] <= alpha[next] ? prev : next;
            const int larger = smaller == prev ? next : prev;
            const T v = alpha[smaller] / (alpha[smaller] + alpha[larger]) * (pi - minimum);
            alpha[smaller] = v < minimum ? minimum : v;
            alpha[larger] = pi - (alpha[smaller] + minimum);
        } else if (nbSmall == 2) {
            alpha[3 - small[0] - small[1]] = pi - T(2) * minimum;
        }
        // Three small corners (a triangle collapsed to a point) keep the
        // minimum each.
        for (int b = 0; b < 3; ++b) {
            targetAngles_.push_back(alpha[b]);
            const std::uint32_t i = interiorIndex_[tri.indices[b]];
            cornerInterior.push_back(i);
            if (i != kNotInterior) {
                angleSum[i] += alpha[b];
                ++nbInteriorCorners_;
            }
        }
    });

    // A vertex of positive curvature is opened up to a flat wheel; one of
    // negative curvature keeps its angles.
    constexpr T fullTurn = T(2) * pi;
    for (T& sum : angleSum)
        sum = sum < fullTurn ? fullTurn / sum : T(1);
    for (std::size_t k = 0; k < targetAngles_.size(); ++k)
        if (cornerInterior[k] != kNotInterior)
            targetAngles_[k] *= angleSum[cornerInterior[k]];
}

template class AngleData<float>;
template class AngleData<double>;

} // namespace parameterize::linear_abf
