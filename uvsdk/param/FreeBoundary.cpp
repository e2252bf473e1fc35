#include "uvsdk/param/FreeBoundary.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/param/SparseSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace parameterize::barycentric_free_boundary {

template <typename T>
TriangleEdgeFrame<T> TriangleEdgeFrame<T>::fromPoints(const std::array<Vector, 3>& corners)
{
    TriangleEdgeFrame frame;
    for (int c = 0; c < 3; ++c) {
        const Vector d = corners[std::size_t(c)] - corners[std::size_t((c + 2) % 3)];
        frame.length[std::size_t(c)] = d.norm();
        frame.direction[std::size_t(c)] = d / frame.length[std::size_t(c)];
    }
    return frame;
}

template <typename T>
TriangleEdgeFrame<T> TriangleEdgeFrame<T>::fromPointsOriented(const std::array<Vector, 3>& corners)
{
    TriangleEdgeFrame frame = fromPoints(corners);
    const Vector& e0 = frame.direction[0];
    const Vector& e1 = frame.direction[1];
    if (e1.x() * e0.y() - e1.y() * e0.x() > T(0))
        for (Vector& e : frame.direction)
            e.x() = -e.x();
    return frame;
}

namespace {

// The numbers of the blocks of one corner: a and s for the edge to the
// previous corner, b and t for the edge to the next one.
template <typename T>
struct CornerWeights {
    T a, b, s, t;
};

template <typename T>
T dot(const Eigen::Matrix<T, 2, 1>& x, const Eigen::Matrix<T, 2, 1>& y)
{
    return x.x() * y.x() + x.y() * y.y();
}

template <typename T>
T cross(const Eigen::Matrix<T, 2, 1>& x, const Eigen::Matrix<T, 2, 1>& y)
{
    return x.x() * y.y() - x.y() * y.x();
}

template <typename T>
std::array<T, 3> cotangents(const TriangleEdgeFrame<T>& f)
{
    std::array<T, 3> cot;
    for (int c = 0; c < 3; ++c) {
        const auto& e = f.direction[std::size_t(c)];
        const auto& n = f.direction[std::size_t((c + 1) % 3)];
        cot[std::size_t(c)] = -dot(e, n) / cross(e, n);
    }
    return cot;
}

template <typename T, typename W>
std::array<CornerWeights<T>, 3> cornerWeights(const TriangleEdgeFrame<T>& f)
{
    std::array<CornerWeights<T>, 3> w;
    if constexpr (std::is_same_v<W, Weight::Conformal>) {
        const std::array<T, 3> cot = cotangents(f);
        for (int i = 0; i < 3; ++i)
            w[std::size_t(i)] = {cot[std::size_t((i + 1) % 3)], cot[std::size_t((i + 2) % 3)], T(1), T(1)};
    } else if constexpr (std::is_same_v<W, Weight::MeanValue>) {
        for (int i = 0; i < 3; ++i) {
            const auto& e = f.direction[std::size_t(i)];
            const auto& n = f.direction[std::size_t((i + 1) % 3)];
            const T tanHalf = cross(e, n) / (T(1) - dot(e, n));
            const T toPrevious = T(1) / f.length[std::size_t(i)];
            const T toNext = T(1) / f.length[std::size_t((i + 1) % 3)];
            w[std::size_t(i)] = {tanHalf * toPrevious, tanHalf * toNext, toPrevious, toNext};
        }
    } else {
        const std::array<T, 3> cot = cotangents(f);
        for (int i = 0; i < 3; ++i) {
            const T toPrevious = T(1) / (f.length[std::size_t(i)] * f.length[std::size_t(i)]);
            const T lNext = f.length[std::size_t((i + 1) % 3)];
            const T toNext = T(1) / (lNext * lNext);
            w[std::size_t(i)] = {cot[std::size_t((i + 2) % 3)] * toPrevious, cot[std::size_t((i + 1) % 3)] * toNext,
                                 toPrevious, toNext};
        }
    }
    return w;
}

} // namespace

template <typename T, typename W>
void accumulateTriangle(const TriangleEdgeFrame<T>& frame, const std::array<std::int32_t, 3>& unknown,
                        const std::array<Eigen::Matrix<T, 2, 1>, 3>& pinned,
                        std::vector<Eigen::Triplet<T, int>>& triplets, Eigen::Matrix<T, Eigen::Dynamic, 1>& rhs)
{
    const std::array<CornerWeights<T>, 3> weights = cornerWeights<T, W>(frame);
    for (int i = 0; i < 3; ++i) {
        if (unknown[std::size_t(i)] < 0)
            continue;
        const auto [a, b, s, t] = weights[std::size_t(i)];
        const int ru = 2 * unknown[std::size_t(i)], rv = ru + 1;
        triplets.emplace_back(ru, ru, a + b);
        if constexpr (!std::is_same_v<W, Weight::Conformal>) {
            triplets.emplace_back(ru, rv, t - s);
            triplets.emplace_back(rv, ru, -(t - s));
        }
        triplets.emplace_back(rv, rv, a + b);
        // Block [[m00, m01], [m10, m11]] of corner c in rows (ru, rv).
        const auto block = [&](int c, T m00, T m01, T m10, T m11) {
            const std::int32_t k = unknown[std::size_t(c)];
            if (k < 0) {
                const T u = pinned[std::size_t(c)].x(), v = pinned[std::size_t(c)].y();
                rhs[ru] -= m00 * u + m01 * v;
                rhs[rv] -= m10 * u + m11 * v;
                return;
            }
            const int cu = 2 * k, cv = cu + 1;
            triplets.emplace_back(ru, cu, m00);
            triplets.emplace_back(ru, cv, m01);
            triplets.emplace_back(rv, cu, m10);
            triplets.emplace_back(rv, cv, m11);
        };
        block((i + 2) % 3, -a, s, -s, -a);
        block((i + 1) % 3, -b, -t, t, -b);
    }
}

template <typename T, typename W>
std::int32_t solveFreeBoundary(const mesh::Mesh& chart, const FixedVertices<T>& pins, const T* currentUVs, T* uvs)
{
    using Vector = Eigen::Matrix<T, 2, 1>;
    const std::int64_t nbUnknowns = std::int64_t(2) * pins.nbFreeVertices();
    if (nbUnknowns > std::int64_t(std::numeric_limits<int>::max()))
        return -1;
    const int n = static_cast<int>(nbUnknowns);
    const std::vector<std::int32_t> unknownOf = pins.freeIndexTable();
    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(std::size_t(std::is_same_v<W, Weight::Conformal> ? 30 : 36) * chart.nbTriangles());
    Eigen::Matrix<T, Eigen::Dynamic, 1> rhs = Eigen::Matrix<T, Eigen::Dynamic, 1>::Zero(n);

    std::array<std::int32_t, 3> unknown;
    std::array<Vector, 3> pinned, corners;
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& triangle : face->triangles()) {
            for (int c = 0; c < 3; ++c) {
                const mesh::Vertex* v = triangle.corners[c]->vertex();
                const std::uint32_t index = chart.vertexIndex(v);
                unknown[std::size_t(c)] = unknownOf[index];
                if (unknownOf[index] < 0)
                    pinned[std::size_t(c)] = pins.fixedUV(v);
                if (!currentUVs)
                    corners[std::size_t(c)] = face->frame().project(*v->position()).template cast<T>();
                else if (unknownOf[index] < 0)
                    corners[std::size_t(c)] = pinned[std::size_t(c)];
                else
                    corners[std::size_t(c)] = Vector(currentUVs[2 * std::size_t(index)], currentUVs[2 * std::size_t(index) + 1]);
            }
            const TriangleEdgeFrame<T> frame = currentUVs ? TriangleEdgeFrame<T>::fromPointsOriented(corners)
                                                          : TriangleEdgeFrame<T>::fromPoints(corners);
            accumulateTriangle<T, W>(frame, unknown, pinned, triplets, rhs);
        }

    // Each equation divided by minus its diagonal; a missing or zero
    // diagonal (a vertex in no triangle) leaves the system unsolvable. The
    // solver solves with the transpose of the matrix it is given.
    SparseMatrix<T> matrix(n, n);
    matrix.setFromTriplets(triplets.begin(), triplets.end());
    triplets = {};
    const Eigen::Matrix<T, Eigen::Dynamic, 1> diagonal = matrix.diagonal();
    Eigen::Matrix<T, Eigen::Dynamic, 1> scale(n);
    for (int r = 0; r < n; ++r) {
        scale[r] = -(T(1) / diagonal[r]);
        if (!std::isfinite(scale[r]))
            return -1;
    }
    SparseMatrix<T> scaledTransposed = (scale.asDiagonal() * matrix).transpose();
    scaledTransposed.makeCompressed();
    rhs = scale.cwiseProduct(rhs);
    utilities::linalg::SparseDirectSolver<T, utilities::linalg::RealUnsymmetric> solver(&scaledTransposed);
    if (solver.solveInPlace(rhs.data(), 1) != 0 || !rhs.allFinite())
        return -1;
    std::copy(rhs.data(), rhs.data() + n, uvs);
    pins.scatter(uvs);
    return 0;
}

#define PLESSA_INSTANTIATE_WEIGHT(T, W)                                                                              \
    template void accumulateTriangle<T, W>(const TriangleEdgeFrame<T>&, const std::array<std::int32_t, 3>&,          \
                                           const std::array<Eigen::Matrix<T, 2, 1>, 3>&,                           \
                                           std::vector<Eigen::Triplet<T, int>>&, Eigen::Matrix<T, Eigen::Dynamic, 1>&); \
    template std::int32_t solveFreeBoundary<T, W>(const mesh::Mesh&, const FixedVertices<T>&, const T*, T*);
#define PLESSA_INSTANTIATE(T)                                                                                        \
    template struct TriangleEdgeFrame<T>;                                                                            \
    PLESSA_INSTANTIATE_WEIGHT(T, Weight::Conformal)                                                                  \
    PLESSA_INSTANTIATE_WEIGHT(T, Weight::MeanValue)                                                                  \
    PLESSA_INSTANTIATE_WEIGHT(T, Weight::Wachspress)
PLESSA_INSTANTIATE(float)
PLESSA_INSTANTIATE(double)
#undef PLESSA_INSTANTIATE
#undef PLESSA_INSTANTIATE_WEIGHT

} // namespace parameterize::barycentric_free_boundary
