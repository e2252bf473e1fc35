#include "uvsdk/solver/SparseEigenSolver.h"

#include "uvsdk/solver/SparseMatMulVec.h"
#include "uvsdk/solver/SymmetricArpack.h"

#include <algorithm>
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
    void solve(const double* in, double* out)
    {
        if (solver_.solve(in, 1, out) != solver_error::None)
            throw SolveFailed();
    }
    struct SolveFailed {};

private:
    SparseDirectSolver<double, RealSymmetricIndefinite> solver_;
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

    SymmetricArpackProblem problem;
    problem.n = n;
    problem.nev = nev;
    problem.ncv = ncv;
    problem.which = "LM";
    problem.mode = ArpackMode::ShiftInvert;
    problem.sigma = static_cast<double>(options.shift);
    problem.tolerance = static_cast<double>(options.tolerance);
    problem.maxIterations = static_cast<int>(std::min<std::uint32_t>(options.maxIterations, 1u << 30));
    problem.start = start;
    std::vector<double> scratch(static_cast<std::size_t>(n));
    if (b) {
        problem.mass = [&](const double* x, double* y) { sparseMatMulVec(1.0, Eigen::Lower, bd, x, 0.0, y); };
        problem.op = [&](double* x, double* y) {
            problem.mass(x, scratch.data());
            op.solve(scratch.data(), y);
        };
        problem.shiftedSolve = [&](const double* bx, double* y) { op.solve(bx, y); };
    } else {
        problem.op = [&](double* x, double* y) { op.solve(x, y); };
    }
    SymmetricArpackResult pairs;
    try {
        if (solveSymmetricEigenproblem(problem, pairs) != 0)
            return -1;
    } catch (const ShiftInvertOperator::SolveFailed&) {
        return -1;
    }
    // The driver returns the pairs by ascending eigenvalue.
    result.values.assign(pairs.values.begin(), pairs.values.end());
    result.vectors = Eigen::Map<const Eigen::MatrixXd>(pairs.vectors.data(), n, nev).template cast<T>();
    return 0;
}

template std::int32_t eigenpairsNearShift<float>(const Eigen::SparseMatrix<float, Eigen::ColMajor, int>&,
                                                 const Eigen::SparseMatrix<float, Eigen::ColMajor, int>*,
                                                 const EigenOptions<float>&, Eigenpairs<float>&);
template std::int32_t eigenpairsNearShift<double>(const Eigen::SparseMatrix<double, Eigen::ColMajor, int>&,
                                                  const Eigen::SparseMatrix<double, Eigen::ColMajor, int>*,
                                                  const EigenOptions<double>&, Eigenpairs<double>&);

} // namespace utilities::linalg::sparse_eigen_solver
