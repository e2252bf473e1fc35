#include "uvsdk/param/Asap.h"

#include "uvsdk/param/BoundaryPinning.h"
#include "uvsdk/param/ChartTriangles.h"
#include "uvsdk/param/SparseSystem.h"

#include <algorithm>
#include <vector>

namespace parameterize::asap {

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::run(T targetArea, UVArray& uvs, Callback&)
{
    const mesh::Mesh& chart = *this->mesh();
    if (!chart.hasBoundary())
        return -1;
    FixedVertices<T> pins(chart);
    if (!pinTwoBoundaryVertices(targetArea, pins))
        return -1;

    const int nT = static_cast<int>(chart.nbTriangles());
    const int nF = static_cast<int>(pins.nbFreeVertices());
    const int n = 2 * nF + 2 * nT;
    const std::vector<std::int32_t> freeIndex = pins.freeIndexTable();
    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(std::size_t(24) * std::size_t(nT));
    Eigen::Matrix<T, Eigen::Dynamic, 1> r(6 * nT), w(6 * nT);

    forEachChartTriangle<T>(chart, [&](const ChartTriangle<T>& tri, std::uint32_t triangle) {
        const int t = static_cast<int>(triangle);
        const std::array<T, 3> cot = cornerCotangents<T>(tri.planar);
        for (int e = 0; e < 3; ++e) {
            const int s = (e + 2) % 3, o = (e + 1) % 3;
            const Eigen::Matrix<T, 2, 1> d = tri.planar[e] - tri.planar[s];
            const T omega = cot[o];
            const int i = 6 * t + 2 * e;
            r[i] = r[i + 1] = T(0);
            auto addVertex = [&](int corner, T sign) {
                const std::int32_t k = freeIndex[tri.indices[corner]];
                if (k < 0) {
                    const auto& q = pins.fixedUV(tri.vertices[corner]);
                    r[i] -= sign * omega * q.x();
                    r[i + 1] -= sign * omega * q.y();
                } else {
                    triplets.emplace_back(i, 2 * k, sign);
                    triplets.emplace_back(i + 1, 2 * k + 1, sign);
                }
            };
            addVertex(s, T(1));
            addVertex(e, T(-1));
            const int g = 2 * nF + 2 * t;
            triplets.emplace_back(i, g, d.x());
            triplets.emplace_back(i, g + 1, d.y());
            triplets.emplace_back(i + 1, g, d.y());
            triplets.emplace_back(i + 1, g + 1, -d.x());
            w[i] = w[i + 1] = omega;
        }
    });

    SparseMatrix<T> a(6 * nT, n);
    a.setFromTriplets(triplets.begin(), triplets.end());
    triplets = {};
    const SparseMatrix<T> normal = normalLowerTriangle<T>(a, w.data());
    Eigen::Matrix<T, Eigen::Dynamic, 1> x = a.transpose() * r;
    // Obtuse triangles give negative weights: the system is symmetric but
    // not necessarily definite.
    if (solveSymmetricInPlace<T>(normal, x.data(), 1, false) != 0)
        return -1;
    if (!x.head(2 * nF).allFinite())
        return -1;
    std::copy(x.data(), x.data() + 2 * nF, uvs.data());
    pins.scatter(uvs.data());
    return 0;
}

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::asap
