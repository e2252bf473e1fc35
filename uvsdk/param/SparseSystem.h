#pragma once
// Sparse symmetric systems of the linear parameterizers, solved through the
// library's direct solver layer. Symmetric matrices keep their lower
// triangle only.

#include "uvsdk/solver/SparseDirectSolver.h"

#include <Eigen/SparseCore>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace parameterize {

template <typename T>
using SparseMatrix = Eigen::SparseMatrix<T, Eigen::ColMajor, int>;

// The lower triangle of A^T W A (W diagonal, the identity when `rowWeights`
// is null), formed column by column without the upper half: the normal
// matrix of a least-squares system costs about as much as its factor.
// With `dropCancelled`, entries whose products cancel to rounding noise
// (|sum| <= 64 eps sum |products|) are left out of the pattern: where the
// system is exact in theory, such as the uncoupled u and v of a conformal
// map inside the chart, the factor then keeps its sparsity.
template <typename T>
SparseMatrix<T> normalLowerTriangle(const SparseMatrix<T>& a, const T* rowWeights = nullptr, bool dropCancelled = false)
{
    const int n = static_cast<int>(a.cols());
    // Column r of the transpose is row r of A, its entries by ascending column.
    SparseMatrix<T> rows = a.transpose();
    rows.makeCompressed();
    const int* rowStart = rows.outerIndexPtr();
    const int* rowColumn = rows.innerIndexPtr();
    const T* rowValue = rows.valuePtr();

    // Symbolic pass: the pattern of each column of the triangle.
    std::vector<int> mark(static_cast<std::size_t>(n), -1);
    std::vector<int> outer(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 0; j < n; ++j) {
        int count = 0;
        for (typename SparseMatrix<T>::InnerIterator it(a, j); it; ++it)
            for (int k = rowStart[it.index()]; k < rowStart[it.index() + 1]; ++k) {
                const int i = rowColumn[k];
                if (i >= j && mark[std::size_t(i)] != j) {
                    mark[std::size_t(i)] = j;
                    ++count;
                }
            }
        outer[std::size_t(j) + 1] = outer[std::size_t(j)] + count;
    }

    // Numeric pass; kept entries are packed towards the front as they go.
    SparseMatrix<T> lower(n, n);
    lower.resizeNonZeros(outer.back());
    int* inner = lower.innerIndexPtr();
    T* values = lower.valuePtr();
    int* starts = lower.outerIndexPtr();
    std::vector<T> sum(static_cast<std::size_t>(n), T(0)), magnitude(dropCancelled ? std::size_t(n) : 0, T(0));
    std::fill(mark.begin(), mark.end(), -1);
    const T noise = T(64) * std::numeric_limits<T>::epsilon();
    int kept = 0;
    for (int j = 0; j < n; ++j) {
        starts[j] = kept;
        int* begin = inner + outer[std::size_t(j)];
        int* end = begin;
        for (typename SparseMatrix<T>::InnerIterator it(a, j); it; ++it) {
            const T arj = rowWeights ? rowWeights[it.index()] * it.value() : it.value();
            for (int k = rowStart[it.index()]; k < rowStart[it.index() + 1]; ++k) {
                const int i = rowColumn[k];
                if (i < j)
                    continue;
                if (mark[std::size_t(i)] != j) {
                    mark[std::size_t(i)] = j;
                    sum[std::size_t(i)] = T(0);
                    if (dropCancelled)
                        magnitude[std::size_t(i)] = T(0);
                    *end++ = i;
                }
                const T product = arj * rowValue[k];
                sum[std::size_t(i)] += product;
                if (dropCancelled)
                    magnitude[std::size_t(i)] += std::abs(product);
            }
        }
        std::sort(begin, end);
        for (const int* i = begin; i != end; ++i) {
            const T value = sum[std::size_t(*i)];
            if (dropCancelled && *i != j && std::abs(value) <= noise * magnitude[std::size_t(*i)])
                continue;
            inner[kept] = *i;
            values[kept] = value;
            ++kept;
        }
    }
    starts[n] = kept;
    lower.resizeNonZeros(kept);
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
