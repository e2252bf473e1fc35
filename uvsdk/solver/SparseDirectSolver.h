#pragma once
// Direct solver of A x = b over a caller-owned sparse matrix. It remembers how
// far it got with the matrix (pattern analysed, values factorised), so that a
// caller solving many times pays for the ordering once and for the numerical
// factorisation only after the values changed.
//
// Matrix type codes: -2 real symmetric indefinite and 2 real symmetric
// positive definite store the entries with row >= column; 1 structurally
// symmetric and 11 unsymmetric store every entry and solve with the
// transpose of the stored matrix. Every operation returns an error code of
// SolverErrors.h (0 success) and never throws for solver failures; sizes or
// right-hand-side counts beyond 2^31 - 1 throw boost::numeric::positive_overflow.

#include "uvsdk/solver/SolverErrors.h"

#include <Eigen/SparseCore>

#include <cstdint>
#include <memory>

namespace utilities::linalg {

class SparseFactorization;

enum SolverMatrixType : int {
    RealSymmetricIndefinite = -2,
    RealStructurallySymmetric = 1,
    RealSymmetricPositiveDefinite = 2,
    RealUnsymmetric = 11,
};

template <typename T, int MatrixType>
class SparseDirectSolver {
public:
    using Matrix = Eigen::SparseMatrix<T, Eigen::ColMajor, int>;

    enum Progress : std::int32_t { Nothing = 0, Analyzed = 1, Factorized = 2 };

    // The matrix must be square and compressed, outlive the solver and keep
    // its pattern; its values may change (see matrixValuesChanged).
    explicit SparseDirectSolver(const Matrix* matrix);
    ~SparseDirectSolver();
    SparseDirectSolver(SparseDirectSolver&&) noexcept;
    SparseDirectSolver& operator=(SparseDirectSolver&&) noexcept;
    SparseDirectSolver(const SparseDirectSolver&) = delete;
    SparseDirectSolver& operator=(const SparseDirectSolver&) = delete;

    std::int32_t analyzePattern();
    std::int32_t factorize();
    // b holds nrhs vectors of n values one after the other, overwritten by
    // the solutions.
    std::int32_t solveInPlace(T* b, std::uint32_t nrhs);
    std::int32_t solve(const T* b, std::uint32_t nrhs, T* x);
    void matrixValuesChanged();

    std::int32_t progress() const { return progress_; }
    // The phase of the last solver call (11, 12, 13, 22, 23, 33), 0 before any.
    std::int32_t lastPhase() const { return lastPhase_; }

    static const char* errorString(std::int32_t code) { return solver_error::text(code); }

private:
    std::int32_t runPhase(std::int32_t phase, const T* b, T* x, std::uint32_t nrhs);

    const Matrix* matrix_;
    std::int32_t progress_ = Nothing;
    std::int32_t lastPhase_ = 0;
    std::unique_ptr<SparseFactorization> data_;
};

// The name the parameterizers use.
template <typename T, int MatrixType>
using PardisoSolver = SparseDirectSolver<T, MatrixType>;

} // namespace utilities::linalg
