#include "uvsdk/param/LinearAbf.h"

#include "uvsdk/param/BoundaryPinning.h"
#include "uvsdk/param/ChartTriangles.h"
#include "uvsdk/param/LabfAngleData.h"
#include "uvsdk/param/SparseSystem.h"

#include <Eigen/Core>

#include <cmath>
#include <numbers>

namespace parameterize::linear_abf {

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::run(T targetArea, UVArray& uvs, Callback&)
{
    if (!this->mesh()->hasBoundary())
        return -1;
    const std::optional<std::vector<T>> angles = solveAngles();
    if (!angles)
        return -1;
    return reconstructUVs(targetArea, *angles, uvs.data());
}

template <typename T, std::size_t Alignment, int K>
std::optional<std::vector<T>> Parameterizer<T, Alignment, K>::solveAngles() const
{
    using Vector = Eigen::Matrix<T, Eigen::Dynamic, 1>;
    constexpr T pi = std::numbers::pi_v<T>;
    const mesh::Mesh& chart = *this->mesh();
    const AngleData<T> data(chart);
    const std::vector<T>& beta = data.targetAngles();
    const int nT = static_cast<int>(chart.nbTriangles());
    const int nI = static_cast<int>(data.nbInteriorVertices());

    // Unknowns are the relative corrections x = (alpha - beta) / beta, so
    // that the minimum-norm solution weighs each corner by its size.
    Vector b1(nT + 2 * nI);
    b1.head(nT).setZero();
    b1.segment(nT, nI).setConstant(T(2) * pi);
    b1.tail(nI).setZero();
    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(3 * (std::size_t(nT) + data.nbInteriorCorners()));
    forEachChartTriangle<T>(chart, [&](const ChartTriangle<T>& tri, std::uint32_t triangle) {
        const int t = static_cast<int>(triangle);
        for (int c = 0; c < 3; ++c)
            triplets.emplace_back(t, 3 * t + c, beta[3 * t + c]);
        b1[t] = pi - (beta[3 * t + 1] + beta[3 * t] + beta[3 * t + 2]);
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t i = data.interiorIndexOf(tri.indices[c]);
            if (i == AngleData<T>::kNotInterior)
                continue;
            const int k = 3 * t + c, next = 3 * t + (c + 1) % 3, prev = 3 * t + (c + 2) % 3;
            const int sumRow = nT + static_cast<int>(i), wheelRow = nT + nI + static_cast<int>(i);
            triplets.emplace_back(sumRow, k, beta[k]);
            b1[sumRow] -= beta[k];
            // The sine rule around the vertex, linearised in log-sine form.
            triplets.emplace_back(wheelRow, next, beta[next] / std::tan(beta[next]));
            triplets.emplace_back(wheelRow, prev, -beta[prev] / std::tan(beta[prev]));
            b1[wheelRow] += std::log(std::sin(beta[prev])) - std::log(std::sin(beta[next]));
        }
    });
    SparseMatrix<T> a1(nT + 2 * nI, 3 * nT);
    a1.setFromTriplets(triplets.begin(), triplets.end());
    triplets = {};

    // x = A1^T (A1 A1^T)^-1 b1, the minimum-norm solution of A1 x = b1.
    const SparseMatrix<T> a1t = a1.transpose();
    const SparseMatrix<T> m = normalLowerTriangle<T>(a1t);
    if (solveSymmetricInPlace<T>(m, b1.data(), 1, true) != 0)
        return std::nullopt;
    const Vector x = a1t * b1;
    std::vector<T> alpha(beta.size());
    for (std::size_t k = 0; k < alpha.size(); ++k)
        alpha[k] = beta[k] + x[Eigen::Index(k)] * beta[k];
    if (!x.allFinite())
        return std::nullopt;
    return alpha;
}

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::reconstructUVs(T targetArea, const std::vector<T>& angles, T* out) const
{
    using Vector = Eigen::Matrix<T, Eigen::Dynamic, 1>;
    const mesh::Mesh& chart = *this->mesh();
    const int nT = static_cast<int>(chart.nbTriangles());
    FixedVertices<T> pins(chart);
    pinFirstEdge(targetArea, pins);
    if (pins.nbFixedVertices() != 2)
        return -1;
    const int nF = static_cast<int>(pins.nbFreeVertices());
    const std::vector<std::int32_t> freeIndex = pins.freeIndexTable();

    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(std::size_t(10) * std::size_t(nT));
    Vector b2 = Vector::Zero(2 * nT);
    forEachChartTriangle<T>(chart, [&](const ChartTriangle<T>& tri, std::uint32_t triangle) {
        const int t = static_cast<int>(triangle);
        const T a0 = angles[3 * t], a1 = angles[3 * t + 1], a2 = angles[3 * t + 2];
        // Corner 2 is corner 0 plus the edge 0->1 turned by a0 and scaled by
        // the sine rule's ratio of the sides.
        const T rho = std::sin(a1) / std::sin(a2);
        const T c = rho * std::cos(a0), s = rho * std::sin(a0);
        // Per corner, the coefficients of (u, v) in the row of u2 and of v2.
        const T coefficient[3][4] = {{T(1) - c, s, -s, T(1) - c}, {c, -s, s, c}, {T(-1), T(0), T(0), T(-1)}};
        for (int corner = 0; corner < 3; ++corner) {
            const T* q = coefficient[corner];
            const std::int32_t f = freeIndex[tri.indices[corner]];
            if (f < 0) {
                const auto& uv = pins.fixedUV(tri.vertices[corner]);
                b2[2 * t] -= q[0] * uv.x() + q[1] * uv.y();
                b2[2 * t + 1] -= q[2] * uv.x() + q[3] * uv.y();
                continue;
            }
            triplets.emplace_back(2 * t, 2 * f, q[0]);
            if (corner < 2) {
                triplets.emplace_back(2 * t, 2 * f + 1, q[1]);
                triplets.emplace_back(2 * t + 1, 2 * f, q[2]);
            }
            triplets.emplace_back(2 * t + 1, 2 * f + 1, q[3]);
        }
    });
    SparseMatrix<T> a2(2 * nT, 2 * nF);
    a2.setFromTriplets(triplets.begin(), triplets.end());
    triplets = {};
    const SparseMatrix<T> n = normalLowerTriangle<T>(a2);
    Eigen::Map<Vector> solution(out, 2 * nF);
    solution = a2.transpose() * b2;
    if (solveSymmetricInPlace<T>(n, out, 1, true) != 0 || !solution.allFinite())
        return -1;
    pins.scatter(out);
    return 0;
}

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::linear_abf
