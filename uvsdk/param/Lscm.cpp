#include "uvsdk/param/Lscm.h"

#include "uvsdk/param/BoundaryPinning.h"
#include "uvsdk/param/ChartTriangles.h"
#include "uvsdk/param/SparseSystem.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <vector>

namespace parameterize::lscm {

template <typename T>
std::int32_t solveWithPins(const mesh::Mesh& chart, const FixedVertices<T>& pins, T* uvs)
{
    const int nT = static_cast<int>(chart.nbTriangles());
    const int nF = static_cast<int>(pins.nbFreeVertices());
    const std::vector<std::int32_t> freeIndex = pins.freeIndexTable();
    Eigen::Matrix<T, Eigen::Dynamic, 1> r = Eigen::Matrix<T, Eigen::Dynamic, 1>::Zero(2 * nT);
    std::vector<Eigen::Triplet<T, int>> entries;
    entries.reserve(static_cast<std::size_t>(12) * static_cast<std::size_t>(nT));

    forEachChartTriangle<T>(chart, [&](const ChartTriangle<T>& tri, std::uint32_t triangle) {
        const int t = static_cast<int>(triangle);
        std::array<Eigen::Matrix<T, 2, 1>, 3> w;
        for (int j = 0; j < 3; ++j)
            w[j] = tri.planar[(j + 2) % 3] - tri.planar[(j + 1) % 3];
        // The residual sum_j W_j (u_j + i v_j) is twice the area times the
        // triangle's conformality defect, so scaling both rows by
        // 1 / sqrt(2 area) weighs each triangle's defect by its area, as the
        // conformal energy does. A triangle that is degenerate in its frame
        // adds two zero rows.
        const T dA = w[1].x() * w[2].y() - w[1].y() * w[2].x();
        const T scale = dA != T(0) ? T(1) / std::sqrt(std::abs(dA)) : T(0);
        for (int j = 0; j < 3; ++j) {
            const T a = scale * w[j].x(), b = scale * w[j].y();
            const std::int32_t k = freeIndex[tri.indices[j]];
            if (k < 0) {
                const auto& uv = pins.fixedUV(tri.vertices[j]);
                r[t] -= a * uv.x() - b * uv.y();
                r[t + nT] -= a * uv.y() + b * uv.x();
            } else {
                entries.emplace_back(t, 2 * k, a);
                entries.emplace_back(t, 2 * k + 1, -b);
                entries.emplace_back(t + nT, 2 * k, b);
                entries.emplace_back(t + nT, 2 * k + 1, a);
            }
        }
    });

    SparseMatrix<T> a(2 * nT, 2 * nF);
    a.setFromTriplets(entries.begin(), entries.end());
    entries = {};
    // Inside the chart the u and v of a vertex are coupled only through
    // terms of neighbouring triangles that cancel; left out, the normal
    // matrix is two cotangent Laplacians tied together along the boundary.
    const SparseMatrix<T> normal = normalLowerTriangle<T>(a, nullptr, true);
    Eigen::Matrix<T, Eigen::Dynamic, 1> solution = a.transpose() * r;
    if (solveSymmetricInPlace<T>(normal, solution.data(), 1, true) != 0 || !solution.allFinite())
        return -1;
    std::copy(solution.data(), solution.data() + solution.size(), uvs);
    pins.scatter(uvs);
    return 0;
}

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::run(T targetArea, UVArray& uvs, Callback&)
{
    const mesh::Mesh& chart = *this->mesh();
    if (!chart.hasBoundary())
        return -1;
    FixedVertices<T> pins(chart);
    pinFarthestBoundaryPair(targetArea, pins);
    if (pins.nbFixedVertices() != 2)
        return -1;
    return solveWithPins(chart, pins, uvs.data());
}

template std::int32_t solveWithPins<float>(const mesh::Mesh&, const FixedVertices<float>&, float*);
template std::int32_t solveWithPins<double>(const mesh::Mesh&, const FixedVertices<double>&, double*);

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::lscm
