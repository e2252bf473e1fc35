#include "uvsdk/solver/SparseDirectSolver.h"

#include "uvsdk/util/BlasThreads.h"

#include "uvsdk/solver/SparseFactorization.h"

#include <boost/numeric/conversion/cast.hpp>

#include <type_traits>
#include <vector>

namespace utilities::linalg {

namespace {

constexpr StoredMatrix storedMatrixOf(int type)
{
    switch (type) {
    case RealSymmetricPositiveDefinite:
        return StoredMatrix::LowerSymmetricPositiveDefinite;
    case RealSymmetricIndefinite:
        return StoredMatrix::LowerSymmetric;
    default:
        return StoredMatrix::FullTransposed;
    }
}

// The factorisations work in double; float matrices and vectors are widened.
template <typename T>
struct DoubleView {
    std::vector<double> storage;
    const double* data = nullptr;

    DoubleView(const T* values, std::size_t count)
    {
        if constexpr (std::is_same_v<T, double>) {
            data = values;
        } else {
            if (values)
                storage.assign(values, values + count);
            data = values ? storage.data() : nullptr;
        }
    }
};

} // namespace

template <typename T, int MatrixType>
SparseDirectSolver<T, MatrixType>::SparseDirectSolver(const Matrix* matrix)
    : matrix_(matrix), data_(std::make_unique<SparseFactorization>(storedMatrixOf(MatrixType)))
{
}

template <typename T, int MatrixType>
SparseDirectSolver<T, MatrixType>::~SparseDirectSolver() = default;
template <typename T, int MatrixType>
SparseDirectSolver<T, MatrixType>::SparseDirectSolver(SparseDirectSolver&&) noexcept = default;
template <typename T, int MatrixType>
SparseDirectSolver<T, MatrixType>& SparseDirectSolver<T, MatrixType>::operator=(SparseDirectSolver&&) noexcept =
    default;

template <typename T, int MatrixType>
std::int32_t SparseDirectSolver<T, MatrixType>::runPhase(std::int32_t phase, const T* b, T* x, std::uint32_t nrhs)
{
    const int n = boost::numeric_cast<int>(matrix_ ? matrix_->rows() : 0);
    const int count = boost::numeric_cast<int>(nrhs);
    const utilities::blas::SingleThreadedScope blas;
    lastPhase_ = phase;
    if (!matrix_ || !matrix_->isCompressed() || matrix_->rows() != matrix_->cols())
        return solver_error::InputInconsistent;

    const DoubleView<T> values(matrix_->valuePtr(), static_cast<std::size_t>(matrix_->nonZeros()));
    const CompressedColumns columns{n, matrix_->outerIndexPtr(), matrix_->innerIndexPtr(), values.data};
    const int stage = phase / 10, last = phase % 10;
    if (stage == 1)
        if (const std::int32_t error = data_->analyze(columns))
            return error;
    if (stage <= 2 && last >= 2)
        if (const std::int32_t error = data_->factorize(columns))
            return error;
    if (last < 3)
        return solver_error::None;

    const std::size_t total = static_cast<std::size_t>(n) * nrhs;
    const DoubleView<T> rhs(b, total);
    if constexpr (std::is_same_v<T, double>) {
        return data_->solve(rhs.data, x, count);
    } else {
        std::vector<double> solution(total);
        if (const std::int32_t error = data_->solve(rhs.data, solution.data(), count))
            return error;
        std::copy(solution.begin(), solution.end(), x);
        return solver_error::None;
    }
}

template <typename T, int MatrixType>
std::int32_t SparseDirectSolver<T, MatrixType>::analyzePattern()
{
    const std::int32_t error = runPhase(11, nullptr, nullptr, 0);
    if (error == solver_error::None)
        progress_ = Analyzed;
    return error;
}

template <typename T, int MatrixType>
std::int32_t SparseDirectSolver<T, MatrixType>::factorize()
{
    const std::int32_t error = runPhase(progress_ == Nothing ? 12 : 22, nullptr, nullptr, 0);
    if (error == solver_error::None)
        progress_ = Factorized;
    else if (progress_ != Nothing)
        progress_ = Analyzed;
    return error;
}

template <typename T, int MatrixType>
std::int32_t SparseDirectSolver<T, MatrixType>::solveInPlace(T* b, std::uint32_t nrhs)
{
    boost::numeric_cast<int>(nrhs);
    const std::size_t n = matrix_ ? static_cast<std::size_t>(matrix_->rows()) : 0;
    std::vector<T> workspace(n * nrhs, T(0));
    const std::int32_t phase = progress_ == Nothing ? 13 : progress_ == Analyzed ? 23 : 33;
    const std::int32_t error = runPhase(phase, b, workspace.data(), nrhs);
    if (error != solver_error::None) {
        progress_ = Nothing;
        return error;
    }
    std::copy(workspace.begin(), workspace.end(), b);
    progress_ = Factorized;
    return error;
}

template <typename T, int MatrixType>
std::int32_t SparseDirectSolver<T, MatrixType>::solve(const T* b, std::uint32_t nrhs, T* x)
{
    boost::numeric_cast<int>(nrhs);
    const std::int32_t phase = progress_ == Nothing ? 13 : progress_ == Analyzed ? 23 : 33;
    const std::int32_t error = runPhase(phase, b, x, nrhs);
    progress_ = error == solver_error::None ? Factorized : Nothing;
    return error;
}

template <typename T, int MatrixType>
void SparseDirectSolver<T, MatrixType>::matrixValuesChanged()
{
    if (progress_ == Factorized)
        progress_ = Analyzed;
}

template class SparseDirectSolver<float, RealSymmetricIndefinite>;
template class SparseDirectSolver<double, RealSymmetricIndefinite>;
template class SparseDirectSolver<float, RealStructurallySymmetric>;
template class SparseDirectSolver<double, RealStructurallySymmetric>;
template class SparseDirectSolver<float, RealUnsymmetric>;
template class SparseDirectSolver<double, RealUnsymmetric>;
template class SparseDirectSolver<float, RealSymmetricPositiveDefinite>;
template class SparseDirectSolver<double, RealSymmetricPositiveDefinite>;

} // namespace utilities::linalg
