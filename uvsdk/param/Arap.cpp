#include "uvsdk/param/Arap.h"

#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/param/Barycentric.h"
#include "uvsdk/param/ChartTriangles.h"
#include "uvsdk/solver/SparseDirectSolver.h"
#include "uvsdk/solver/Svd2x2.h"
#include "uvsdk/util/PolynomialSolvers.h"

#include <algorithm>
#include <cmath>

namespace parameterize::arap {

template <typename T, typename ModeTag>
CotangentTriangle<T, ModeTag>::CotangentTriangle(const std::array<Vector2, 3>& p)
{
    edge = {p[0] - p[2], p[1] - p[0], p[2] - p[1]};
    // cot[k] is the angle at corner k; cornerCotangents gives the same.
    cot = cornerCotangents<T>(p);
    if constexpr (std::is_same_v<ModeTag, Mode::Hybrid>)
        weightedSquaredLength =
            cot[1] * edge[0].squaredNorm() + cot[2] * edge[1].squaredNorm() + cot[0] * edge[2].squaredNorm();
}

template <typename T, typename ModeTag>
typename CotangentTriangle<T, ModeTag>::Matrix2
CotangentTriangle<T, ModeTag>::fit(const Vector2& u0, const Vector2& u1, const Vector2& u2, T lambda) const
{
    const std::array<Vector2, 3> e = {u0 - u2, u1 - u0, u2 - u1};
    if constexpr (std::is_same_v<ModeTag, Mode::Regular>) {
        Matrix2 s = Matrix2::Zero();
        for (int k = 0; k < 3; ++k)
            s.noalias() += cot[(k + 1) % 3] * e[k] * edge[k].transpose();
        // The rotation closest to S, proper even for a mirrored triangle.
        const T y = s(1, 0) - s(0, 1), x = s(0, 0) + s(1, 1);
        const T theta = (x == T(0) && y == T(0)) ? T(0) : std::atan2(y, x);
        Matrix2 l;
        l << std::cos(theta), -std::sin(theta), std::sin(theta), std::cos(theta);
        return l;
    } else {
        T c1 = 0, c2 = 0;
        for (int k = 0; k < 3; ++k) {
            const T w = cot[(k + 1) % 3];
            c1 += w * e[k].dot(edge[k]);
            c2 += w * (e[k].x() * edge[k].y() - e[k].y() * edge[k].x());
        }
        // A collapsed UV triangle has nothing to fit: keep it as it is.
        if (c1 == T(0) || !std::isfinite(c1))
            return Matrix2::Zero();
        // L = s [[1, k], [-k, 1]] with k = C2 / C1; the stationary points of
        // the fit energy
        //   C3 (1 + k^2) s^2 - 2 s (C1 + k C2) + lambda / 2 ((1 + k^2) s^2 - 1)^2
        // are the real roots of the cubic. When it has three (a lambda large
        // against the triangle), two lie on the mirrored side of s = 0, where
        // the energy is higher: the root of least energy is taken.
        const T c3 = weightedSquaredLength;
        const T k = c2 / c1, stretch = T(1) + k * k;
        T roots[3] = {};
        const int count = utilities::math::solveCubic((c1 * c1 + c2 * c2) * lambda / (c1 * c1), T(0), c3 - lambda, -c1,
                                                      roots[0], roots[1], roots[2]);
        auto energy = [&](T s) {
            const T penalty = stretch * s * s - T(1);
            return c3 * stretch * s * s - T(2) * s * (c1 + k * c2) + T(0.5) * lambda * penalty * penalty;
        };
        T s = count > 0 ? roots[0] : c1 / c3;
        for (int r = 1; r < count; ++r)
            if (energy(roots[r]) < energy(s))
                s = roots[r];
        const T beta = s * k;
        Matrix2 l;
        l << s, beta, -beta, s;
        return l;
    }
}

template <typename T, std::size_t Alignment, int K, typename ModeTag>
struct Parameterizer<T, Alignment, K, ModeTag>::Solver {
    explicit Solver(const SparseMatrix<T>* m) : cholesky(m) {}
    utilities::linalg::SparseDirectSolver<T, utilities::linalg::RealSymmetricPositiveDefinite> cholesky;
};

template <typename T, std::size_t Alignment, int K, typename ModeTag>
Parameterizer<T, Alignment, K, ModeTag>::Parameterizer(mesh::Mesh* chart)
    : parameterize::Parameterizer<T, Alignment, K>(chart)
{
    this->registerClassAttributes();
}

template <typename T, std::size_t Alignment, int K, typename ModeTag>
Parameterizer<T, Alignment, K, ModeTag>::~Parameterizer() = default;

template <typename T, std::size_t Alignment, int K, typename ModeTag>
const utilities::config::AttributeAccessors<float>& Parameterizer<T, Alignment, K, ModeTag>::classFloatAttributes() const
{
    static const utilities::config::AttributeAccessors<float> list = [] {
        utilities::config::AttributeAccessors<float> l;
        if constexpr (std::is_same_v<ModeTag, Mode::Hybrid>)
            l.push_back([](utilities::config::Configurable& c) -> utilities::config::TypedAttribute<float>* {
                return &dynamic_cast<Parameterizer&>(c).lambda;
            });
        return l;
    }();
    return list;
}

template <typename T, std::size_t Alignment, int K, typename ModeTag>
const utilities::config::AttributeAccessors<unsigned>& Parameterizer<T, Alignment, K, ModeTag>::classUintAttributes() const
{
    static const utilities::config::AttributeAccessors<unsigned> list{
        [](utilities::config::Configurable& c) -> utilities::config::TypedAttribute<unsigned>* {
            return &dynamic_cast<Parameterizer&>(c).maxNbIterations;
        }};
    return list;
}

template <typename T, std::size_t Alignment, int K, typename ModeTag>
bool Parameterizer<T, Alignment, K, ModeTag>::prepareSystem()
{
    const mesh::Mesh& chart = *this->mesh();
    const int n = static_cast<int>(chart.nbVertices());
    solver_.reset();
    triangles_.clear();
    corners_.clear();
    triangles_.reserve(chart.nbTriangles());
    corners_.reserve(chart.nbTriangles());
    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(std::size_t(9) * chart.nbTriangles());
    pinnedColumn_ = Eigen::Matrix<T, Eigen::Dynamic, 1>::Zero(n);
    // Vertex 0 is pinned where it stands: the Laplacian alone is singular
    // (translations), and the pin makes it positive definite.
    auto add = [&](int row, int column, T value) {
        if (column == 0 && row != 0)
            pinnedColumn_[row] += value;
        else if (row != 0 && column != 0)
            triplets.emplace_back(row, column, value);
    };
    forEachChartTriangle<T>(chart, [&](const ChartTriangle<T>& tri, std::uint32_t) {
        triangles_.emplace_back(tri.planar);
        corners_.push_back(tri.indices);
        const auto& c = triangles_.back().cot;
        const auto& a = tri.indices;
        for (int i = 0; i < 3; ++i) {
            const int ai = int(a[i]), next = int(a[(i + 1) % 3]), prev = int(a[(i + 2) % 3]);
            add(ai, ai, c[(i + 1) % 3] + c[(i + 2) % 3]);
            if (prev < ai)
                add(ai, prev, -c[(i + 1) % 3]);
            if (next < ai)
                add(ai, next, -c[(i + 2) % 3]);
        }
    });
    if (n > 0)
        triplets.emplace_back(0, 0, T(1));
    laplacian_ = SparseMatrix<T>(n, n);
    laplacian_.setFromTriplets(triplets.begin(), triplets.end());
    laplacian_.makeCompressed();
    solver_ = std::make_unique<Solver>(&laplacian_);
    if (solver_->cholesky.factorize() != 0) {
        solver_.reset();
        laplacian_ = SparseMatrix<T>();
        triangles_.clear();
        corners_.clear();
        return false;
    }
    return true;
}

template <typename T, std::size_t Alignment, int K, typename ModeTag>
void Parameterizer<T, Alignment, K, ModeTag>::localStep(const T* uvs, Eigen::Matrix<T, Eigen::Dynamic, 2>& rhs,
                                                         T lambda) const
{
    using Vector2 = Eigen::Matrix<T, 2, 1>;
    rhs.setZero();
    for (std::size_t t = 0; t < triangles_.size(); ++t) {
        const auto& tri = triangles_[t];
        const auto& a = corners_[t];
        const Vector2 u0(uvs[2 * a[0]], uvs[2 * a[0] + 1]), u1(uvs[2 * a[1]], uvs[2 * a[1] + 1]),
            u2(uvs[2 * a[2]], uvs[2 * a[2] + 1]);
        const auto l = tri.fit(u0, u1, u2, lambda);
        for (int i = 0; i < 3; ++i) {
            const Vector2 contribution =
                tri.cot[(i + 1) % 3] * (l * tri.edge[i]) - tri.cot[(i + 2) % 3] * (l * tri.edge[(i + 1) % 3]);
            rhs.row(a[i]) += contribution.transpose();
        }
    }
}

template <typename T, std::size_t Alignment, int K, typename ModeTag>
std::int32_t Parameterizer<T, Alignment, K, ModeTag>::run(T targetArea, UVArray& uvs, Callback&)
{
    mesh::Mesh* chart = this->mesh();
    // The starting map pins one boundary loop on a circle: a chart with
    // holes or handles would start, and stay, folded.
    if (!mesh::isDisk(*chart))
        return -1;
    if (!prepareSystem())
        return -1;
    barycentric::Parameterizer<T, Alignment, K> initial(chart);
    if (initial.run(targetArea, uvs, NoopCallback::instance()) != 0)
        return -1;
    const int n = static_cast<int>(chart->nbVertices());
    Eigen::Matrix<T, Eigen::Dynamic, 2> rhs(n, 2);
    for (unsigned i = 0; i < this->maxNbIterations.value(); ++i) {
        T lambda = T(0);
        if constexpr (std::is_same_v<ModeTag, Mode::Hybrid>)
            lambda = static_cast<T>(this->lambda.value());
        localStep(uvs.data(), rhs, lambda);
        for (int c = 0; c < 2; ++c) {
            const T pinned = uvs[std::uint64_t(c)];
            rhs.col(c) -= pinnedColumn_ * pinned;
            rhs(0, c) = pinned;
            if (solver_->cholesky.solveInPlace(rhs.col(c).data(), 1) != 0)
                return -1;
        }
        for (int k = 0; k < n; ++k) {
            uvs[2 * std::uint64_t(k)] = rhs(k, 0);
            uvs[2 * std::uint64_t(k) + 1] = rhs(k, 1);
        }
    }
    return 0;
}

template struct CotangentTriangle<float, Mode::Regular>;
template struct CotangentTriangle<float, Mode::Hybrid>;
template struct CotangentTriangle<double, Mode::Regular>;
template struct CotangentTriangle<double, Mode::Hybrid>;

#define PLESSA_INSTANTIATE(T, K)                                \
    template class Parameterizer<T, 64, K, Mode::Regular>;      \
    template class Parameterizer<T, 64, K, Mode::Hybrid>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::arap
