#pragma once
// Sparse symmetric systems of the linear parameterizers, solved through the
// library's direct solver layer. Symmetric matrices keep their lower
// triangle only.

#include "uvsdk/solver/SparseDirectSolver.h"

#include <Eigen/SparseCore>

#include <cstdint>

namespace parameterize {

template <typename T>
using SparseMatrix = Eigen::SparseMatrix<T, Eigen::ColMajor, int>;

template <typename T>
SparseMatrix<T> lowerTriangleOf(const SparseMatrix<T>& full)
{
    SparseMatrix<T> lower = full.template triangularView<Eigen::Lower>();
    lower.makeCompressed();
    return lower;
}

// Solves A X = B in place for nrhs columns of A's order. Positive definite
// matrices go to the Cholesky factorisation; when that fails (a matrix that
// rounding left semi-definite) the symmetric indefinite one is tried before
// the solve is reported failed. 0 on success, the solver's error otherwise.
template <typename T>
std::int32_t solveSymmetricInPlace(const SparseMatrix<T>& lower, T* rhs, std::uint32_t nrhs, bool positiveDefinite)
{
    using namespace utilities::linalg;
    if (positiveDefinite) {
        SparseDirectSolver<T, RealSymmetricPositiveDefinite> solver(&lower);
        if (solver.factorize() == solver_error::None)
            return solver.solveInPlace(rhs, nrhs);
    }
    SparseDirectSolver<T, RealSymmetricIndefinite> solver(&lower);
    if (const std::int32_t error = solver.factorize())
        return error;
    return solver.solveInPlace(rhs, nrhs);
}

} // namespace parameterize
