#include "uvsdk/solver/SparseEigenSolver.h"

#include "uvsdk/solver/SparseMatMulVec.h"

// ARPACK++ reports through ArpackError, which throws; keep it off stderr.
#define ARPACK_SILENT_MODE
// The problem objects are set up below so that nothing is read before it is
// set (checked under UBSan), but GCC cannot follow the class chain.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <arpack++/argsym.h>
#include <arpack++/arssym.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace utilities::linalg::sparse_eigen_solver {

template <typename T>
void BMulV<T>::multiply(const T* x, T* y) const
{
    sparseMatMulVec(T(1), Eigen::Lower, b_, x, T(0), y);
}

template class BMulV<float>;
template class BMulV<double>;

namespace {

using MatrixD = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// (A - shift B)^-1 x through one factorisation, for ARPACK's shift-invert mode.
class ShiftInvertOperator {
public:
    explicit ShiftInvertOperator(const MatrixD& shifted) : solver_(&shifted) {}
    std::int32_t factorize() { return solver_.factorize(); }
    void multOPx(double* in, double* out)
    {
        if (solver_.solve(in, 1, out) != solver_error::None)
            failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    SparseDirectSolver<double, RealSymmetricIndefinite> solver_;
    bool failed_ = false;
};

class MassOperator {
public:
    explicit MassOperator(const MatrixD& b) : b_(b) {}
    void multBx(double* in, double* out) { sparseMatMulVec(1.0, Eigen::Lower, b_, in, 0.0, out); }

private:
    const MatrixD& b_;
};

MatrixD lowerTriangle(const MatrixD& m)
{
    MatrixD lower = m.triangularView<Eigen::Lower>();
    lower.makeCompressed();
    return lower;
}

} // namespace

template <typename T>
std::int32_t eigenpairsNearShift(const Eigen::SparseMatrix<T, Eigen::ColMajor, int>& a,
                                 const Eigen::SparseMatrix<T, Eigen::ColMajor, int>* b, const EigenOptions<T>& options,
                                 Eigenpairs<T>& result)
{
    result = {};
    const int n = static_cast<int>(a.cols());
    const int nev = static_cast<int>(options.nbEigenpairs);
    if (a.rows() != a.cols() || nev < 1 || nev >= n || (b && (b->rows() != n || b->cols() != n)))
        return -1;

    const MatrixD ad = lowerTriangle(a.template cast<double>());
    MatrixD bd;
    if (b) {
        bd = lowerTriangle(b->template cast<double>());
    } else {
        bd.resize(n, n);
        bd.setIdentity();
    }
    MatrixD shifted = ad - static_cast<double>(options.shift) * bd;
    shifted.makeCompressed();
    ShiftInvertOperator op(shifted);
    if (op.factorize() != solver_error::None)
        return -1;

    int ncv = static_cast<int>(options.nbLanczosVectors);
    if (ncv == 0)
        ncv = std::min(n, std::max(2 * nev + 1, 20));
    ncv = std::clamp(ncv, nev + 1, n);

    std::mt19937 generator(options.seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> start(static_cast<std::size_t>(n));
    for (double& v : start)
        v = uniform(generator);

    char which[] = "LM";
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;
    try {
        auto collect = [&](auto& problem) {
            problem.FindEigenvectors();
            const int converged = problem.ConvergedEigenvalues();
            if (op.failed() || converged < nev)
                return false;
            for (int i = 0; i < nev; ++i) {
                values.push_back(problem.Eigenvalue(i));
                std::vector<double> v(static_cast<std::size_t>(n));
                for (int j = 0; j < n; ++j)
                    v[static_cast<std::size_t>(j)] = problem.Eigenvector(i, j);
                vectors.push_back(std::move(v));
            }
            return true;
        };
        bool ok = false;
        if (b) {
            MassOperator mass(bd);
            // ARPACK++'s shift-invert constructors pick the mode before the
            // parameters are set and read them uninitialised: define first.
            ARSymGenEig<double, ShiftInvertOperator, MassOperator> problem;
            problem.DefineParameters(n, nev, &op, &ShiftInvertOperator::multOPx, &mass, &MassOperator::multBx,
                                     which, ncv, static_cast<double>(options.tolerance),
                                     static_cast<int>(options.maxIterations), start.data());
            problem.SetShiftInvertMode(static_cast<double>(options.shift), &op, &ShiftInvertOperator::multOPx);
            ok = collect(problem);
        } else {
            ARSymStdEig<double, ShiftInvertOperator> problem;
            problem.DefineParameters(n, nev, &op, &ShiftInvertOperator::multOPx, which, ncv,
                                     static_cast<double>(options.tolerance), static_cast<int>(options.maxIterations),
                                     start.data());
            problem.ChangeShift(static_cast<double>(options.shift));
            ok = collect(problem);
        }
        if (!ok)
            return -1;
    } catch (const ArpackError&) {
        return -1;
    }

    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int l, int r) { return values[l] < values[r]; });
    result.values.resize(values.size());
    result.vectors.resize(n, nev);
    for (int k = 0; k < nev; ++k) {
        const int from = order[static_cast<std::size_t>(k)];
        result.values[static_cast<std::size_t>(k)] = static_cast<T>(values[static_cast<std::size_t>(from)]);
        for (int j = 0; j < n; ++j)
            result.vectors(j, k) = static_cast<T>(vectors[static_cast<std::size_t>(from)][static_cast<std::size_t>(j)]);
    }
    return 0;
}

template std::int32_t eigenpairsNearShift<float>(const Eigen::SparseMatrix<float, Eigen::ColMajor, int>&,
                                                 const Eigen::SparseMatrix<float, Eigen::ColMajor, int>*,
                                                 const EigenOptions<float>&, Eigenpairs<float>&);
template std::int32_t eigenpairsNearShift<double>(const Eigen::SparseMatrix<double, Eigen::ColMajor, int>&,
                                                  const Eigen::SparseMatrix<double, Eigen::ColMajor, int>*,
                                                  const EigenOptions<double>&, Eigenpairs<double>&);

} // namespace utilities::linalg::sparse_eigen_solver
