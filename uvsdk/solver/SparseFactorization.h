#pragma once
// The sparse direct factorisations under the library's solvers: CHOLMOD for
// symmetric positive definite matrices, UMFPACK for every other kind. The
// matrix comes as compressed columns with 32-bit indices in double precision;
// results are the solver error codes of SolverErrors.h.

#include <cstdint>
#include <memory>

namespace utilities::linalg {

// How the stored compressed columns are read.
enum class StoredMatrix {
    // Only row >= column is stored; the matrix is symmetric positive definite.
    LowerSymmetricPositiveDefinite,
    // Only row >= column is stored; the matrix is symmetric, maybe indefinite.
    LowerSymmetric,
    // Every entry is stored; the system solved is transpose(stored) x = b.
    FullTransposed,
};

struct CompressedColumns {
    int n = 0;
    const int* columnStarts = nullptr; // n + 1 entries
    const int* rows = nullptr;
    const double* values = nullptr; // may be null for the pattern alone
};

class SparseFactorization {
public:
    explicit SparseFactorization(StoredMatrix kind);
    ~SparseFactorization();
    SparseFactorization(const SparseFactorization&) = delete;
    SparseFactorization& operator=(const SparseFactorization&) = delete;

    // Fill-reducing ordering and symbolic factorisation of the pattern. On
    // failure the previous analysis and factors are kept.
    std::int32_t analyze(const CompressedColumns& matrix);
    // Numerical factorisation of the analysed pattern with new values.
    std::int32_t factorize(const CompressedColumns& matrix);
    // nrhs right-hand sides one after the other; x and b must not overlap.
    std::int32_t solve(const double* b, double* x, int nrhs) const;

    bool isAnalyzed() const;
    bool isFactorized() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace utilities::linalg
