#include "uvsdk/solver/SparseDirectSolver.h"
#include "uvsdk/solver/SparseEigenSolver.h"
#include "uvsdk/solver/SparseMatMulVec.h"
#include "uvsdk/solver/Svd2x2.h"

#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using namespace utilities::linalg;

namespace {

using MatrixD = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
using Dense = Eigen::MatrixXd;

// Graph Laplacian of an n x n grid, plus `diagonal` on every diagonal entry.
MatrixD gridLaplacian(int n, double diagonal)
{
    std::vector<Eigen::Triplet<double>> t;
    auto id = [n](int x, int y) { return y * n + x; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            t.emplace_back(id(x, y), id(x, y), diagonal);
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (x + dx >= n || y + dy >= n)
                    continue;
                const int a = id(x, y), b = id(x + dx, y + dy);
                t.emplace_back(a, a, 1.0);
                t.emplace_back(b, b, 1.0);
                t.emplace_back(a, b, -1.0);
                t.emplace_back(b, a, -1.0);
            }
        }
    MatrixD m(n * n, n * n);
    m.setFromTriplets(t.begin(), t.end());
    m.makeCompressed();
    return m;
}

MatrixD pathLaplacian(int n)
{
    std::vector<Eigen::Triplet<double>> t;
    for (int i = 0; i + 1 < n; ++i) {
        t.emplace_back(i, i, 1.0);
        t.emplace_back(i + 1, i + 1, 1.0);
        t.emplace_back(i + 1, i, -1.0);
        t.emplace_back(i, i + 1, -1.0);
    }
    MatrixD m(n, n);
    m.setFromTriplets(t.begin(), t.end());
    m.makeCompressed();
    return m;
}

MatrixD lower(const MatrixD& m)
{
    MatrixD l = m.triangularView<Eigen::Lower>();
    l.makeCompressed();
    return l;
}

Dense randomColumns(Eigen::Index rows, Eigen::Index cols, unsigned seed)
{
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Dense d(rows, cols);
    for (Eigen::Index i = 0; i < d.size(); ++i)
        d.data()[i] = u(g);
    return d;
}

double relativeResidual(const Dense& a, const Dense& x, const Dense& b)
{
    return (a * x - b).norm() / b.norm();
}

} // namespace

TEST(SparseDirectSolver, SolvesLaplacianSystemsWithSeveralRightHandSides)
{
    const MatrixD full = gridLaplacian(20, 1e-3); // regularised, as the parameterizers do
    const MatrixD stored = lower(full);
    const Dense b = randomColumns(full.rows(), 4, 7);

    Dense x = b;
    SparseDirectSolver<double, RealSymmetricIndefinite> indefinite(&stored);
    ASSERT_EQ(indefinite.solveInPlace(x.data(), 4), 0);
    EXPECT_LT(relativeResidual(Dense(full), x, b), 1e-10);

    Dense y(b.rows(), b.cols());
    SparseDirectSolver<double, RealSymmetricPositiveDefinite> cholesky(&stored);
    ASSERT_EQ(cholesky.solve(b.data(), 4, y.data()), 0);
    EXPECT_LT(relativeResidual(Dense(full), y, b), 1e-10);

    // Float instances widen to double inside and agree to float precision.
    const Eigen::SparseMatrix<float, Eigen::ColMajor, int> storedF = stored.cast<float>();
    Eigen::MatrixXf xf = b.cast<float>();
    SparseDirectSolver<float, RealSymmetricIndefinite> single(&storedF);
    ASSERT_EQ(single.solveInPlace(xf.data(), 4), 0);
    EXPECT_LT((xf.cast<double>() - x).norm() / x.norm(), 1e-3); // condition number about 1e4
}

TEST(SparseDirectSolver, UnsymmetricTypesSolveWithTheStoredTranspose)
{
    MatrixD a = gridLaplacian(8, 0.5);
    // Break the symmetry: a convection-like term on the first off-diagonal.
    for (int i = 0; i + 1 < a.rows(); ++i)
        a.coeffRef(i + 1, i) += 0.3;
    a.makeCompressed();
    const Dense b = randomColumns(a.rows(), 3, 11);
    for (int type : {RealUnsymmetric, RealStructurallySymmetric}) {
        Dense x(b.rows(), b.cols());
        std::int32_t error = -99;
        if (type == RealUnsymmetric)
            error = SparseDirectSolver<double, RealUnsymmetric>(&a).solve(b.data(), 3, x.data());
        else
            error = SparseDirectSolver<double, RealStructurallySymmetric>(&a).solve(b.data(), 3, x.data());
        ASSERT_EQ(error, 0);
        EXPECT_LT(relativeResidual(Dense(a).transpose(), x, b), 1e-10) << type;
        EXPECT_GT(relativeResidual(Dense(a), x, b), 1e-3) << type;
    }
}

TEST(SparseDirectSolver, ReusesAnalysisAndFactorsWhileTheMatrixAllows)
{
    MatrixD stored = lower(gridLaplacian(6, 1.0));
    const Dense b = randomColumns(stored.rows(), 1, 3);
    Dense x(b.rows(), 1);
    SparseDirectSolver<double, RealSymmetricIndefinite> solver(&stored);
    EXPECT_EQ(solver.progress(), 0);
    solver.matrixValuesChanged(); // nothing to invalidate yet
    ASSERT_EQ(solver.solve(b.data(), 1, x.data()), 0);
    EXPECT_EQ(solver.lastPhase(), 13);
    EXPECT_EQ(solver.progress(), 2);
    ASSERT_EQ(solver.solve(b.data(), 1, x.data()), 0);
    EXPECT_EQ(solver.lastPhase(), 33);

    // New values, same pattern: factorise again without a new analysis.
    for (int k = 0; k < stored.nonZeros(); ++k)
        stored.valuePtr()[k] *= 2.0;
    solver.matrixValuesChanged();
    EXPECT_EQ(solver.progress(), 1);
    Dense x2(b.rows(), 1);
    ASSERT_EQ(solver.solve(b.data(), 1, x2.data()), 0);
    EXPECT_EQ(solver.lastPhase(), 23);
    EXPECT_TRUE(x2.isApprox(x / 2.0, 1e-10));

    // A failed factorisation of an analysed solver leaves it analysed.
    ASSERT_EQ(solver.analyzePattern(), 0);
    const double saved = stored.valuePtr()[0];
    stored.valuePtr()[0] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(solver.factorize(), 0);
    EXPECT_EQ(solver.progress(), 1);
    stored.valuePtr()[0] = saved;
    ASSERT_EQ(solver.factorize(), 0);
    EXPECT_EQ(solver.lastPhase(), 22);

    // A failed analysis of a factorised solver keeps the factors.
    const int savedRow = stored.innerIndexPtr()[1];
    stored.innerIndexPtr()[1] = static_cast<int>(stored.rows()) + 5;
    EXPECT_EQ(solver.analyzePattern(), solver_error::InputInconsistent);
    EXPECT_EQ(solver.progress(), 2);
    stored.innerIndexPtr()[1] = savedRow;

    // A failed solve always starts over.
    stored.valuePtr()[0] = std::numeric_limits<double>::infinity();
    solver.matrixValuesChanged();
    EXPECT_NE(solver.solve(b.data(), 1, x.data()), 0);
    EXPECT_EQ(solver.progress(), 0);
    stored.valuePtr()[0] = saved;
    ASSERT_EQ(solver.solve(b.data(), 1, x.data()), 0);
    EXPECT_EQ(solver.lastPhase(), 13);
}

TEST(SparseDirectSolver, ReportsSingularAndMalformedInput)
{
    const MatrixD singular = pathLaplacian(30);
    const MatrixD singularLower = lower(singular);
    const Dense b = randomColumns(30, 1, 5);
    Dense x = Dense::Constant(30, 1, 7.0);
    EXPECT_EQ((SparseDirectSolver<double, RealSymmetricIndefinite>(&singularLower).solve(b.data(), 1, x.data())),
              solver_error::ZeroPivot);
    EXPECT_EQ((SparseDirectSolver<double, RealSymmetricPositiveDefinite>(&singularLower).factorize()),
              solver_error::ZeroPivot);
    EXPECT_EQ((SparseDirectSolver<double, RealUnsymmetric>(&singular).factorize()), solver_error::ZeroPivot);

    // Symmetric types read the lower triangle only: an upper entry is malformed.
    EXPECT_EQ((SparseDirectSolver<double, RealSymmetricIndefinite>(&singular).analyzePattern()),
              solver_error::InputInconsistent);
    MatrixD uncompressed = lower(gridLaplacian(3, 1.0));
    uncompressed.coeffRef(8, 0) = 1.0; // a new entry leaves the matrix uncompressed
    EXPECT_EQ((SparseDirectSolver<double, RealSymmetricIndefinite>(&uncompressed).factorize()),
              solver_error::InputInconsistent);
    MatrixD rectangular(3, 4);
    rectangular.makeCompressed();
    EXPECT_EQ((SparseDirectSolver<double, RealUnsymmetric>(&rectangular).factorize()),
              solver_error::InputInconsistent);
    MatrixD empty(0, 0);
    empty.makeCompressed();
    EXPECT_EQ((SparseDirectSolver<double, RealUnsymmetric>(&empty).factorize()), solver_error::InputInconsistent);

    // Counts beyond 32-bit signed throw before anything is touched.
    const MatrixD good = lower(gridLaplacian(3, 1.0));
    SparseDirectSolver<double, RealSymmetricIndefinite> solver(&good);
    EXPECT_THROW(solver.solve(b.data(), 2147483648u, x.data()), boost::numeric::positive_overflow);
    EXPECT_EQ(solver.progress(), 0);
}

TEST(SparseDirectSolver, ErrorTexts)
{
    using S = SparseDirectSolver<double, RealSymmetricIndefinite>;
    EXPECT_STREQ(S::errorString(0), "no error");
    EXPECT_STREQ(S::errorString(-1), "input inconsistent");
    EXPECT_STREQ(S::errorString(-14), "developer warning : unknown pardiso error code, fix me!!!");
    EXPECT_STREQ(S::errorString(1), S::errorString(-14));
}

TEST(SparseEigenSolver, SmallestEigenpairsOfAPathLaplacian)
{
    const int n = 60;
    const MatrixD l = lower(pathLaplacian(n));
    sparse_eigen_solver::EigenOptions<double> options;
    options.nbEigenpairs = 5;
    sparse_eigen_solver::Eigenpairs<double> pairs;
    ASSERT_EQ(sparse_eigen_solver::eigenpairsNearShift<double>(l, nullptr, options, pairs), 0);
    ASSERT_EQ(pairs.values.size(), 5u);
    const Dense full = Dense(pathLaplacian(n));
    for (int k = 0; k < 5; ++k) {
        const double expected = 2.0 - 2.0 * std::cos(k * std::numbers::pi / n);
        EXPECT_NEAR(pairs.values[k], expected, 1e-10) << k;
        const Eigen::VectorXd v = pairs.vectors.col(k);
        EXPECT_LT((full * v - pairs.values[k] * v).norm(), 1e-8 * v.norm());
    }

    // Generalized with B = 2 I halves the values; the run repeats exactly.
    MatrixD b(n, n);
    b.setIdentity();
    b *= 2.0;
    sparse_eigen_solver::Eigenpairs<double> generalized, again;
    ASSERT_EQ(sparse_eigen_solver::eigenpairsNearShift<double>(l, &b, options, generalized), 0);
    ASSERT_EQ(sparse_eigen_solver::eigenpairsNearShift<double>(l, &b, options, again), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(generalized.values[k], pairs.values[k] / 2.0, 1e-10);
    EXPECT_EQ(generalized.values, again.values);
    EXPECT_EQ(generalized.vectors, again.vectors);

    options.nbEigenpairs = n;
    EXPECT_EQ(sparse_eigen_solver::eigenpairsNearShift<double>(l, nullptr, options, pairs), -1);
    EXPECT_TRUE(pairs.values.empty());
}

TEST(SparseMatMulVec, ModesMatchTheDenseProducts)
{
    std::mt19937 g(42);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int n = 9;
    Dense a = Dense::Zero(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if ((i + 2 * j) % 3 == 0 || i == j)
                a(i, j) = u(g);
    const MatrixD sparse = a.sparseView();
    const Eigen::VectorXd x = randomColumns(n, 1, 9);
    const Dense lowerSym = Dense(a.triangularView<Eigen::Lower>()) + Dense(a.triangularView<Eigen::StrictlyLower>()).transpose();
    const Dense upperSym = Dense(a.triangularView<Eigen::Upper>()) + Dense(a.triangularView<Eigen::StrictlyUpper>()).transpose();
    struct Case {
        int mode;
        Dense op;
    };
    for (const Case& c : {Case{0, a}, Case{1, lowerSym}, Case{2, upperSym}}) {
        for (auto [alpha, beta] : {std::pair{1.0, 0.0}, std::pair{1.0, 1.0}, std::pair{-0.5, 2.0}, std::pair{3.0, -0.0}}) {
            Eigen::VectorXd y = Eigen::VectorXd::Constant(n, beta == 0.0 ? std::nan("") : 0.25);
            const Eigen::VectorXd before = y.array().isNaN().select(0.0, y);
            sparseMatMulVec(alpha, c.mode, sparse, x.data(), beta, y.data());
            const Eigen::VectorXd expected = alpha * c.op * x + beta * before;
            EXPECT_TRUE(y.isApprox(expected, 1e-12)) << c.mode << " " << alpha << " " << beta;
        }
    }
    Eigen::VectorXd y = Eigen::VectorXd::Constant(n, 4.0);
    sparseMatMulVec(1.0, 3, sparse, x.data(), 0.0, y.data());
    EXPECT_EQ(y, Eigen::VectorXd::Constant(n, 4.0));
}

TEST(Svd2x2, ClosedFormCases)
{
    struct Case {
        Eigen::Matrix2d m;
        double s1, s2;
    };
    auto m = [](double a, double b, double c, double d) {
        Eigen::Matrix2d r;
        r << a, b, c, d;
        return r;
    };
    const Case cases[] = {{m(1, 0, 0, 1), 1, 1}, {m(2, 0, 0, 1), 2, 1},  {m(1, 0, 0, -1), 1, -1},
                          {m(1, 1, -1, -1), 2, 0}, {m(0, 0, 0, 0), 0, 0}, {m(-1, 0, 0, -1), 1, 1}};
    for (const Case& c : cases) {
        const Svd2x2<double> r = computeSvd2x2(c.m);
        EXPECT_NEAR(r.s1, c.s1, 1e-12);
        EXPECT_NEAR(r.s2, c.s2, 1e-12);
        EXPECT_NEAR(r.s1 * r.s2, c.m.determinant(), 1e-12);
    }
    EXPECT_TRUE(computeSvd2x2(m(2, 0, 0, 1)).first.isIdentity());
    EXPECT_TRUE(computeSvd2x2(m(-1, 0, 0, -1)).second.isIdentity()); // no pi from the safe arc tangent

    std::mt19937 g(1);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    for (int k = 0; k < 200; ++k) {
        const Eigen::Matrix2d a = m(u(g), u(g), u(g), u(g));
        const Svd2x2<double> r = computeSvd2x2(a);
        Eigen::Matrix2d d = Eigen::Matrix2d::Zero();
        d(0, 0) = r.s1;
        d(1, 1) = r.s2;
        EXPECT_TRUE((r.first.transpose() * d * r.second.transpose()).isApprox(a, 1e-10));
        EXPECT_GE(r.s1, std::abs(r.s2));
    }
    EXPECT_EQ(safeAtan2(0.0, -1.0), 0.0);
    EXPECT_FLOAT_EQ(safeAtan2(-1.f, 0.f), 1.5707964f);
}
