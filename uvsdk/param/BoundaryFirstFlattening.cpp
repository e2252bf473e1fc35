#include "uvsdk/param/BoundaryFirstFlattening.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/solver/SymmetricArpack.h"

#include <Eigen/SparseCore>

#include <algorithm>
#include <cmath>

namespace parameterize::boundary_first_flattening {

namespace {

// 3D length of boundary edge i, from boundary vertex i to vertex i + 1.
template <typename T>
std::vector<T> boundaryEdgeLengths(const mesh::Mesh& chart, const VertexIndexMaps& maps)
{
    const std::size_t n = maps.boundary.size();
    std::vector<T> lengths(n);
    for (std::size_t i = 0; i < n; ++i) {
        const mesh::Point& a = *chart.vertices()[maps.boundary[i]]->position();
        const mesh::Point& b = *chart.vertices()[maps.boundary[(i + 1) % n]]->position();
        lengths[i] = static_cast<T>((b - a).template cast<T>().norm());
    }
    return lengths;
}

template <typename T>
bool allFinite(const T* values, std::size_t count)
{
    return std::all_of(values, values + count, [](T v) { return std::isfinite(v); });
}

} // namespace

template <typename T>
std::int32_t spectralBoundaryCurve(const mesh::Mesh& chart, const VertexIndexMaps& maps, const T* angles,
                                   bool bothCoordinates, T* out)
{
    using utilities::linalg::sparse_eigen_solver::ArpackMode;
    const int n = static_cast<int>(maps.boundary.size());
    if (n < 3)
        return -1;
    const std::vector<T> l = boundaryEdgeLengths<T>(chart, maps);

    // Two rows per boundary vertex i: the edge from i to i + 1 is the edge
    // from i - 1 to i turned by the target angle and scaled by the ratio of
    // their lengths. Column j is x_j, column n + j is y_j.
    std::vector<Eigen::Triplet<double, int>> relations;
    relations.reserve(std::size_t(10) * std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const int p = (i + n - 1) % n, q = (i + 1) % n;
        const double r = double(l[std::size_t(i)]) / double(l[std::size_t(p)]);
        const double c = std::cos(double(angles[i])), s = std::sin(double(angles[i]));
        relations.insert(relations.end(), {{2 * i, p, -r * c}, {2 * i, i, 1 + r * c}, {2 * i, q, -1},
                                           {2 * i, n + p, r * s}, {2 * i, n + i, -r * s}, {2 * i + 1, p, -r * s},
                                           {2 * i + 1, i, r * s}, {2 * i + 1, n + p, -r * c},
                                           {2 * i + 1, n + i, 1 + r * c}, {2 * i + 1, n + q, -1}});
    }
    SparseMatrix<double> d(2 * n, 2 * n);
    d.setFromTriplets(relations.begin(), relations.end());
    SparseMatrix<double> h = (d.transpose() * d).template triangularView<Eigen::Lower>();
    for (int k = 0; k < 2 * n; ++k)
        h.coeffRef(k, k) += LaplaceSystem<double>::epsilon();
    h.makeCompressed();
    utilities::linalg::SparseDirectSolver<double, utilities::linalg::RealSymmetricPositiveDefinite> cholesky(&h);
    if (cholesky.factorize() != 0)
        return -1;

    // The curve that best keeps the relations among curves centred at the
    // origin: the top eigenvector of C z = lambda H z, C the centring of
    // each coordinate, applied without storing it.
    const auto centre = [n](const double* x, double* y) {
        for (int block = 0; block < 2; ++block) {
            double mean = 0.0;
            for (int k = 0; k < n; ++k)
                mean += x[block * n + k];
            mean /= n;
            for (int k = 0; k < n; ++k)
                y[block * n + k] = x[block * n + k] - mean;
        }
    };
    utilities::linalg::sparse_eigen_solver::SymmetricArpackProblem problem;
    problem.n = 2 * n;
    problem.nev = 1;
    problem.ncv = std::min(2 * n, 20);
    problem.mode = ArpackMode::RegularInverse;
    problem.maxIterations = 5000;
    std::vector<double> start(std::size_t(2 * n));
    for (int k = 0; k < 2 * n; ++k)
        start[std::size_t(k)] = std::cos(0.37 * k + 0.1) + 0.5 * std::sin(1.3 * k);
    problem.start = start;
    bool solveFailed = false;
    problem.op = [&](double* x, double* y) {
        centre(x, y);
        std::copy(y, y + 2 * n, x);
        if (cholesky.solveInPlace(y, 1) != 0)
            solveFailed = true;
    };
    problem.mass = [&](const double* x, double* y) {
        Eigen::Map<Eigen::VectorXd>(y, 2 * n) =
            h.selfadjointView<Eigen::Lower>() * Eigen::Map<const Eigen::VectorXd>(x, 2 * n);
    };
    utilities::linalg::sparse_eigen_solver::SymmetricArpackResult pair;
    if (utilities::linalg::sparse_eigen_solver::solveSymmetricEigenproblem(problem, pair) != 0 || solveFailed)
        return -1;
    const double lambda = pair.values.front();
    if (!(lambda > 0.0) || !std::isfinite(lambda))
        return -1;
    const int count = bothCoordinates ? 2 * n : n;
    std::vector<T> curve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        curve[std::size_t(k)] = static_cast<T>(pair.vectors[std::size_t(k)] / std::sqrt(lambda));
    if (!allFinite(curve.data(), curve.size()))
        return -1;
    std::copy(curve.begin(), curve.end(), out);
    return 0;
}

template <typename T>
std::int32_t bestFitBoundaryCurve(const mesh::Mesh& chart, const VertexIndexMaps& maps, const T* angles,
                                  bool bothCoordinates, T* out)
{
    const std::size_t n = maps.boundary.size();
    if (n < 3)
        return -1;
    const std::vector<T> l = boundaryEdgeLengths<T>(chart, maps);
    std::vector<T> weight(n);
    for (std::size_t i = 0; i < n; ++i)
        weight[i] = T(1) / ((l[(i + n - 1) % n] + l[i]) / T(2));
    Eigen::Matrix<T, 2, Eigen::Dynamic> tangents(2, static_cast<Eigen::Index>(n));
    T phi = T(0);
    for (std::size_t j = 0; j < n; ++j) {
        phi += angles[j];
        tangents.col(Eigen::Index(j)) << std::cos(phi), std::sin(phi);
    }
    // The lengths nearest the 3D ones (weighted by dual length) whose edges
    // close: l - W T^T M^-1 T l with M = T W T^T. A singular M (every edge
    // along one line) leaves no closed polygon.
    const Eigen::Map<const Eigen::Matrix<T, Eigen::Dynamic, 1>> lengths(l.data(), Eigen::Index(n));
    const Eigen::Map<const Eigen::Matrix<T, Eigen::Dynamic, 1>> w(weight.data(), Eigen::Index(n));
    const Eigen::Matrix<T, 2, 2> m = tangents * w.asDiagonal() * tangents.transpose();
    const T threshold = std::is_same_v<T, float> ? T(1e-5) : T(1e-12);
    if (!(std::abs(m.determinant()) > threshold))
        return -1;
    const Eigen::Matrix<T, Eigen::Dynamic, 1> closed =
        lengths - w.asDiagonal() * (tangents.transpose() * (m.inverse() * (tangents * lengths)));
    std::vector<T> curve(bothCoordinates ? 2 * n : n);
    Eigen::Matrix<T, 2, 1> point = Eigen::Matrix<T, 2, 1>::Zero();
    for (std::size_t j = 0; j < n; ++j) {
        curve[j] = point.x();
        if (bothCoordinates)
            curve[n + j] = point.y();
        point += closed[Eigen::Index(j)] * tangents.col(Eigen::Index(j));
    }
    if (!allFinite(curve.data(), curve.size()))
        return -1;
    std::copy(curve.begin(), curve.end(), out);
    return 0;
}

template <typename T>
std::int32_t extendHarmonic(const LaplaceSystem<T>& s, const VertexIndexMaps& maps, const T* curve, T* uvs)
{
    const Eigen::Index nB = Eigen::Index(maps.boundary.size()), nI = Eigen::Index(maps.interior.size());
    const Eigen::Map<const Eigen::Matrix<T, Eigen::Dynamic, 2>> gamma(curve, nB, 2);
    Eigen::Matrix<T, Eigen::Dynamic, 2> interior = -(s.boundaryInteriorBlock.transpose() * gamma);
    if (nI > 0 && (solveSymmetricInPlace<T>(s.interiorBlock, interior.data(), 2, true) != 0 || !interior.allFinite()))
        return -1;
    for (Eigen::Index i = 0; i < nB; ++i) {
        uvs[2 * std::size_t(maps.boundary[std::size_t(i)])] = gamma(i, 0);
        uvs[2 * std::size_t(maps.boundary[std::size_t(i)]) + 1] = gamma(i, 1);
    }
    for (Eigen::Index j = 0; j < nI; ++j) {
        uvs[2 * std::size_t(maps.interior[std::size_t(j)])] = interior(j, 0);
        uvs[2 * std::size_t(maps.interior[std::size_t(j)]) + 1] = interior(j, 1);
    }
    return 0;
}

template <typename T>
std::int32_t extendConjugateHarmonic(const LaplaceSystem<T>& s, const VertexIndexMaps& maps, const T* curveX, T* uvs)
{
    using Vector = Eigen::Matrix<T, Eigen::Dynamic, 1>;
    const Eigen::Index nB = Eigen::Index(maps.boundary.size()), nI = Eigen::Index(maps.interior.size());
    const Eigen::Map<const Vector> x(curveX, nB);
    Vector interiorX = -(s.boundaryInteriorBlock.transpose() * x);
    if (nI > 0 && (solveSymmetricInPlace<T>(s.interiorBlock, interiorX.data(), 1, true) != 0 || !interiorX.allFinite()))
        return -1;
    // y is the harmonic conjugate of x: its normal derivative along the
    // boundary is x's tangential one.
    Vector y = Vector::Zero(nB + nI);
    for (Eigen::Index i = 0; i < nB; ++i)
        y[Eigen::Index(maps.boundary[std::size_t(i)])] = -(x[(i + 1) % nB] - x[(i + nB - 1) % nB]) / T(2);
    if (solveSymmetricInPlace<T>(s.laplacian, y.data(), 1, true) != 0 || !y.allFinite())
        return -1;
    for (Eigen::Index i = 0; i < nB; ++i) {
        const std::size_t v = maps.boundary[std::size_t(i)];
        uvs[2 * v] = x[i];
        uvs[2 * v + 1] = y[Eigen::Index(v)];
    }
    for (Eigen::Index j = 0; j < nI; ++j) {
        const std::size_t v = maps.interior[std::size_t(j)];
        uvs[2 * v] = interiorX[j];
        uvs[2 * v + 1] = y[Eigen::Index(v)];
    }
    return 0;
}

template <typename T>
std::int32_t flatten(const mesh::Mesh& chart, bool spectralBoundary, bool conjugateExtension, T* uvs)
{
    const std::optional<VertexIndexMaps> maps = VertexIndexMaps::build(chart);
    if (!maps)
        return -1;
    LaplaceSystem<T> system = LaplaceSystem<T>::build(chart, *maps, conjugateExtension);
    if (!system.boundaryCurvature.allFinite() || !system.interiorCurvature.allFinite())
        return -1; // a triangle without area has no angles
    if (computeTargetBoundaryCurvatures(system) != 0)
        return -1;
    const bool both = !conjugateExtension;
    std::vector<T> curve((both ? 2 : 1) * maps->boundary.size());
    const T* angles = system.boundaryCurvature.data();
    const std::int32_t built = spectralBoundary ? spectralBoundaryCurve<T>(chart, *maps, angles, both, curve.data())
                                                : bestFitBoundaryCurve<T>(chart, *maps, angles, both, curve.data());
    if (built != 0)
        return -1;
    std::vector<T> result(std::size_t(2) * chart.nbVertices());
    const std::int32_t extended = conjugateExtension
                                      ? extendConjugateHarmonic<T>(system, *maps, curve.data(), result.data())
                                      : extendHarmonic<T>(system, *maps, curve.data(), result.data());
    if (extended != 0)
        return -1;
    std::copy(result.begin(), result.end(), uvs);
    return 0;
}

#define PLESSA_INSTANTIATE(T)                                                                                        \
    template std::int32_t spectralBoundaryCurve<T>(const mesh::Mesh&, const VertexIndexMaps&, const T*, bool, T*);  \
    template std::int32_t bestFitBoundaryCurve<T>(const mesh::Mesh&, const VertexIndexMaps&, const T*, bool, T*);   \
    template std::int32_t extendHarmonic<T>(const LaplaceSystem<T>&, const VertexIndexMaps&, const T*, T*);          \
    template std::int32_t extendConjugateHarmonic<T>(const LaplaceSystem<T>&, const VertexIndexMaps&, const T*, T*); \
    template std::int32_t flatten<T>(const mesh::Mesh&, bool, bool, T*);
PLESSA_INSTANTIATE(float)
PLESSA_INSTANTIATE(double)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::boundary_first_flattening
