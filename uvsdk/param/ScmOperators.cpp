#include "uvsdk/param/ScmOperators.h"

#include "uvsdk/solver/SparseMatMulVec.h"
#include "uvsdk/solver/SymmetricArpack.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace utilities::linalg::sparse_eigen_solver {

AMulV::AMulV(std::vector<std::uint32_t> boundaryOccurrences, int order)
    : occurrences_(std::move(boundaryOccurrences)), counts_(static_cast<std::size_t>(order / 2), 0.0), order_(order)
{
    for (const std::uint32_t i : occurrences_)
        counts_[i] += 1.0;
}

void AMulV::multiply(const double* x, double* y) const
{
    std::fill(y, y + order_, 0.0);
    if (occurrences_.empty())
        return;
    double meanU = 0.0, meanV = 0.0;
    for (const std::uint32_t i : occurrences_) {
        meanU += x[2 * i];
        meanV += x[2 * i + 1];
    }
    meanU /= double(occurrences_.size());
    meanV /= double(occurrences_.size());
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i] == 0.0)
            continue;
        y[2 * i] = counts_[i] * (x[2 * i] - meanU);
        y[2 * i + 1] = counts_[i] * (x[2 * i + 1] - meanV);
    }
}

void MatMulV::multiply(const double* x, double* y) const
{
    sparseMatMulVec(1.0, Eigen::Lower, m_, x, 0.0, y);
}

BInvMulAMulV::BInvMulAMulV(const parameterize::SparseMatrix<double>& lower, AMulV a)
    : a_(std::move(a)), scratch_(static_cast<std::size_t>(a_.nbRows()))
{
    cholesky_ = std::make_unique<SparseDirectSolver<double, RealSymmetricPositiveDefinite>>(&lower);
    if (cholesky_->factorize() == solver_error::None)
        return;
    cholesky_.reset();
    indefinite_ = std::make_unique<SparseDirectSolver<double, RealSymmetricIndefinite>>(&lower);
    if (indefinite_->factorize() != solver_error::None)
        throw std::runtime_error("B factorization error");
}

BInvMulAMulV::~BInvMulAMulV() = default;

void BInvMulAMulV::multiply(double* x, double* y)
{
    a_.multiply(x, scratch_.data());
    std::copy(scratch_.begin(), scratch_.end(), x);
    std::copy(scratch_.begin(), scratch_.end(), y);
    const std::int32_t error = cholesky_ ? cholesky_->solveInPlace(y, 1) : indefinite_->solveInPlace(y, 1);
    if (error != solver_error::None)
        throw std::runtime_error("B solve error");
}

LargestEigenvector largestGeneralizedEigenpair(BInvMulAMulV& op, MatMulV& b, std::uint32_t maxIterations)
{
    const int n = op.nbRows();
    LargestEigenvector result;
    if (n < 3)
        return result;
    // A basis a little larger than ARPACK's minimum: the top eigenvalue of a
    // conformal map is double (a map and its quarter turn), which a
    // three-vector basis resolves only slowly.
    const int ncv = std::min(20, n - 1);
    std::mt19937 generator(0x5eedu);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> start(static_cast<std::size_t>(n));
    for (double& v : start)
        v = uniform(generator);
    SymmetricArpackProblem problem;
    problem.n = n;
    problem.nev = 1;
    problem.ncv = ncv;
    problem.which = "LM";
    problem.mode = ArpackMode::RegularInverse;
    problem.maxIterations = static_cast<int>(std::min<std::uint32_t>(maxIterations, 1u << 30));
    problem.start = start;
    problem.op = [&](double* x, double* y) { op.multiply(x, y); };
    problem.mass = [&](const double* x, double* y) { b.multiply(x, y); };
    SymmetricArpackResult pair;
    if (solveSymmetricEigenproblem(problem, pair) != 0)
        return result;
    result.value = pair.values.front();
    result.vector = std::move(pair.vectors);
    return result;
}

} // namespace utilities::linalg::sparse_eigen_solver
