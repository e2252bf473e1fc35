#include "uvsdk/param/EigenvectorConformalMap.h"

#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/param/ChartRun.h"
#include "uvsdk/param/ScmOperators.h"
#include "uvsdk/solver/SparseEigenSolver.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace parameterize::scm {

namespace {

template <typename T>
constexpr T kEpsilon = std::is_same_v<T, float> ? T(1e-6) : T(1e-8);

// Chart index of the vertex of every boundary halfedge, loop after loop.
std::vector<std::uint32_t> boundaryOccurrences(const mesh::Mesh& chart)
{
    std::vector<std::uint32_t> occurrences;
    for (const mesh::BoundaryLoop& loop : chart.boundaries())
        for (const mesh::Halfedge* h : loop)
            occurrences.push_back(chart.vertexIndex(h->vertex()));
    return occurrences;
}

// Copies the eigenvector of the smallest eigenvalue above the
// regularisation: translations have the eigenvalue eps itself and are no
// layout.
template <typename T, typename Pairs>
std::int32_t copySmallestPositive(const Pairs& pairs, T* uvs)
{
    const auto it = std::upper_bound(pairs.values.begin(), pairs.values.end(), T(10) * kEpsilon<T>);
    if (it == pairs.values.end())
        return -1;
    const auto column = pairs.vectors.col(it - pairs.values.begin());
    for (Eigen::Index i = 0; i < column.size(); ++i)
        uvs[i] = static_cast<T>(column[i]);
    return 0;
}

} // namespace

template <typename T>
SparseMatrix<T> buildConformalEnergyMatrix(const mesh::Mesh& chart)
{
    const int order = 2 * static_cast<int>(chart.nbVertices());
    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(std::size_t(18) * chart.nbTriangles());
    for (const mesh::Face* face : chart.faces()) {
        for (const mesh::FaceTriangle& triangle : face->triangles()) {
            std::array<int, 3> idx;
            std::array<mesh::Point, 3> p;
            for (int c = 0; c < 3; ++c) {
                idx[c] = static_cast<int>(chart.vertexIndex(triangle.corners[c]->vertex()));
                p[c] = *triangle.corners[c]->vertex()->position();
            }
            std::array<T, 3> kappa;
            bool finite = true;
            for (int i = 0; i < 3; ++i) {
                const Eigen::Matrix<T, 3, 1> outgoing = (p[(i + 1) % 3] - p[i]).template cast<T>();
                const Eigen::Matrix<T, 3, 1> incoming = (p[i] - p[(i + 2) % 3]).template cast<T>();
                const T cosine = std::clamp(outgoing.dot(-incoming) / (incoming.norm() * outgoing.norm()), T(-1), T(1));
                kappa[i] = T(1) / std::tan(std::acos(cosine));
                finite = finite && std::isfinite(kappa[i]);
            }
            // A degenerate triangle has no conformal energy to offer; its
            // infinite cotangents would poison the whole matrix.
            if (!finite)
                continue;
            for (int j = 0; j < 3; ++j) {
                const int u = idx[j], w = idx[(j + 1) % 3], b = idx[(j + 2) % 3];
                const T kNext = kappa[(j + 1) % 3], kPrev = kappa[(j + 2) % 3];
                triplets.emplace_back(2 * u, 2 * u, kNext + kPrev);
                triplets.emplace_back(2 * u + 1, 2 * u + 1, kNext + kPrev);
                if (w < u) {
                    triplets.emplace_back(2 * u, 2 * w, -kPrev);
                    triplets.emplace_back(2 * u, 2 * w + 1, T(-1));
                    triplets.emplace_back(2 * u + 1, 2 * w + 1, -kPrev);
                    triplets.emplace_back(2 * u + 1, 2 * w, T(1));
                }
                if (b < u) {
                    triplets.emplace_back(2 * u, 2 * b, -kNext);
                    triplets.emplace_back(2 * u, 2 * b + 1, T(1));
                    triplets.emplace_back(2 * u + 1, 2 * b + 1, -kNext);
                    triplets.emplace_back(2 * u + 1, 2 * b, T(-1));
                }
            }
        }
    }
    for (int i = 0; i < order; ++i)
        triplets.emplace_back(i, i, kEpsilon<T>);
    SparseMatrix<T> m(order, order);
    m.setFromTriplets(triplets.begin(), triplets.end());
    m.makeCompressed();
    return m;
}

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::run(T, UVArray& uvs, Callback&)
{
    // The boundary is centred as one curve: a chart with holes or handles
    // comes out folded.
    if (!mesh::isDisk(*this->mesh()))
        return -1;
    try {
        std::int32_t status = -1;
        switch (solverVariant_) {
        case Standard:
            status = solveStandardProblem(uvs.data());
            break;
        case InverseGeneralized:
            status = solveInverseGeneralizedProblem(uvs.data());
            break;
        case Generalized:
            status = solveGeneralizedProblem(uvs.data());
            break;
        default:
            return -1;
        }
        // The boundary-variance quotient the map maximises does not penalise
        // a conformal factor that grows across the chart: on finely
        // tessellated curved charts its top eigenvector can be such a map (a
        // 500k-triangle wavy disc: 5% of its triangles off by more than ten
        // times in area, where LSCM's stay within 1.03). That is no layout.
        return status == 0 && isCollapsedLayout(*this->mesh(), uvs.data()) ? -1 : status;
    } catch (const std::exception&) {
        return -1;
    }
}

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::solveInverseGeneralizedProblem(T* uvs) const
{
    using namespace utilities::linalg::sparse_eigen_solver;
    const mesh::Mesh& chart = *this->mesh();
    const SparseMatrix<double> m = buildConformalEnergyMatrix<T>(chart).template cast<double>();
    const int order = static_cast<int>(m.rows());
    BInvMulAMulV op(m, AMulV(boundaryOccurrences(chart), order));
    MatMulV b(m);
    const LargestEigenvector pair = largestGeneralizedEigenpair(op, b, 5000);
    if (pair.vector.empty())
        return -1;
    std::transform(pair.vector.begin(), pair.vector.end(), uvs, [](double v) { return static_cast<T>(v); });
    return 0;
}

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::solveGeneralizedProblem(T* uvs) const
{
    using namespace utilities::linalg::sparse_eigen_solver;
    const mesh::Mesh& chart = *this->mesh();
    const SparseMatrix<T> m = buildConformalEnergyMatrix<T>(chart);
    std::vector<T> diagonal(static_cast<std::size_t>(m.rows()), kEpsilon<T>);
    for (const std::uint32_t i : boundaryOccurrences(chart)) {
        diagonal[2 * i] += T(1);
        diagonal[2 * i + 1] += T(1);
    }
    SparseMatrix<T> d(m.rows(), m.cols());
    d.reserve(Eigen::VectorXi::Constant(m.cols(), 1));
    for (Eigen::Index i = 0; i < m.rows(); ++i)
        d.insert(i, i) = diagonal[static_cast<std::size_t>(i)];
    d.makeCompressed();
    EigenOptions<T> options;
    options.nbEigenpairs = 4;
    options.maxIterations = 20000;
    Eigenpairs<T> pairs;
    if (eigenpairsNearShift<T>(m, &d, options, pairs) != 0)
        return -1;
    return copySmallestPositive(pairs, uvs);
}

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::solveStandardProblem(T* uvs) const
{
    using namespace utilities::linalg::sparse_eigen_solver;
    const SparseMatrix<T> m = buildConformalEnergyMatrix<T>(*this->mesh());
    EigenOptions<T> options;
    options.nbEigenpairs = 4;
    options.maxIterations = 20000;
    Eigenpairs<T> pairs;
    if (eigenpairsNearShift<T>(m, nullptr, options, pairs) != 0)
        return -1;
    return copySmallestPositive(pairs, uvs);
}

template SparseMatrix<float> buildConformalEnergyMatrix<float>(const mesh::Mesh&);
template SparseMatrix<double> buildConformalEnergyMatrix<double>(const mesh::Mesh&);

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::scm
