#include "uvsdk/param/Barycentric.h"

#include "uvsdk/param/FixedVertices.h"
#include "uvsdk/param/SparseSystem.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace parameterize::barycentric {

template <typename T, std::size_t Alignment, int K, typename W, typename B>
std::int32_t Parameterizer<T, Alignment, K, W, B>::run(T targetArea, UVArray& uvs, Callback&)
{
    const mesh::Mesh& chart = *this->mesh();
    const mesh::BoundaryLoop* longest = nullptr;
    double longestLength = -1.0;
    for (const mesh::BoundaryLoop& loop : chart.boundaries()) {
        if (loop.size() < 3)
            continue;
        double length = 0.0;
        for (const mesh::Halfedge* h : loop)
            length += (*h->vertex()->position() - *h->sourceVertex()->position()).norm();
        if (length > longestLength) {
            longestLength = length;
            longest = &loop;
        }
    }
    if (!longest || !(longestLength > 0.0))
        return -1;

    FixedVertices<T> circle(chart);
    const double radius = std::sqrt(static_cast<double>(targetArea) / std::numbers::pi);
    double arc = 0.0;
    const mesh::Vertex* previous = nullptr;
    for (const mesh::Halfedge* h : *longest) {
        if (previous)
            arc += (*h->vertex()->position() - *previous->position()).norm();
        previous = h->vertex();
        const double angle = 2.0 * std::numbers::pi * arc / longestLength;
        circle.fix(h->vertex(), {static_cast<T>(radius * std::cos(angle)), static_cast<T>(radius * std::sin(angle))});
    }

    // Uniform weights over the polygon edges; each edge is met from both
    // sides except on the boundary, so it is taken from one side only.
    const std::vector<std::int32_t> freeIndex = circle.freeIndexTable();
    const int nF = static_cast<int>(circle.nbFreeVertices());
    Eigen::Matrix<T, Eigen::Dynamic, 2> rhs = Eigen::Matrix<T, Eigen::Dynamic, 2>::Zero(nF, 2);
    std::vector<Eigen::Triplet<T, int>> triplets;
    auto couple = [&](std::int32_t fa, const mesh::Vertex* b, std::int32_t fb) {
        if (fa < 0)
            return;
        triplets.emplace_back(fa, fa, T(1));
        if (fb >= 0) {
            if (fb < fa)
                triplets.emplace_back(fa, fb, T(-1));
        } else {
            rhs.row(fa) += circle.fixedUV(b).transpose();
        }
    };
    for (const mesh::Face* face : chart.faces())
        for (const mesh::Halfedge* h : *face) {
            const mesh::Halfedge* o = h->opposite();
            if (o && o < h)
                continue;
            const mesh::Vertex* a = h->sourceVertex();
            const mesh::Vertex* b = h->vertex();
            const std::int32_t fa = freeIndex[chart.vertexIndex(a)], fb = freeIndex[chart.vertexIndex(b)];
            couple(fa, b, fb);
            couple(fb, a, fa);
        }
    if (nF > 0) {
        SparseMatrix<T> laplacian(nF, nF);
        laplacian.setFromTriplets(triplets.begin(), triplets.end());
        laplacian.makeCompressed();
        if (solveSymmetricInPlace<T>(laplacian, rhs.data(), 2, true) != 0)
            return -1;
    }
    for (int i = 0; i < nF; ++i) {
        uvs[2 * std::uint64_t(i)] = rhs(i, 0);
        uvs[2 * std::uint64_t(i) + 1] = rhs(i, 1);
    }
    circle.scatter(uvs.data());
    // The loop may run either way round the chart: keep the faces
    // counter-clockwise.
    if (chart.signedUVArea(uvs.data()) < T(0))
        for (std::uint64_t i = 0; i < 2 * std::uint64_t(chart.nbVertices()); i += 2)
            uvs[i + 1] = -uvs[i + 1];
    return 0;
}

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K, Weight::Tutte, Boundary::Circle>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::barycentric
