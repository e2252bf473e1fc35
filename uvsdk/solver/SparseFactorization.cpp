#include "uvsdk/solver/SparseFactorization.h"

#include "uvsdk/solver/SolverErrors.h"

#include <suitesparse/cholmod.h>
#include <suitesparse/umfpack.h>

#include <cmath>
#include <new>
#include <vector>

namespace utilities::linalg {

namespace {

// Below this reciprocal condition estimate a factorisation is treated as
// singular: the solution would be dominated by rounding.
constexpr double kSingularReciprocalCondition = 1e-14;

bool isWellFormed(const CompressedColumns& m, bool lowerOnly)
{
    if (m.n <= 0 || !m.columnStarts || m.columnStarts[0] != 0)
        return false;
    for (int j = 0; j < m.n; ++j) {
        const int begin = m.columnStarts[j], end = m.columnStarts[j + 1];
        if (end < begin)
            return false;
        int previous = -1;
        for (int p = begin; p < end; ++p) {
            const int i = m.rows[p];
            if (i <= previous || i >= m.n || (lowerOnly && i < j))
                return false;
            previous = i;
        }
    }
    return true;
}

bool hasFiniteValues(const CompressedColumns& m)
{
    if (!m.values)
        return false;
    const int nnz = m.columnStarts[m.n];
    for (int p = 0; p < nnz; ++p)
        if (!std::isfinite(m.values[p]))
            return false;
    return true;
}

std::int32_t umfpackError(int status)
{
    switch (status) {
    case UMFPACK_OK:
        return solver_error::None;
    case UMFPACK_WARNING_singular_matrix:
        return solver_error::ZeroPivot;
    case UMFPACK_ERROR_out_of_memory:
        return solver_error::NotEnoughMemory;
    case UMFPACK_ERROR_invalid_matrix:
    case UMFPACK_ERROR_argument_missing:
    case UMFPACK_ERROR_n_nonpositive:
    case UMFPACK_ERROR_different_pattern:
        return solver_error::InputInconsistent;
    case UMFPACK_ERROR_ordering_failed:
        return solver_error::ReorderingProblem;
    default:
        return status > 0 ? solver_error::ZeroPivot : solver_error::Internal;
    }
}

std::int32_t cholmodError(const cholmod_common& common)
{
    switch (common.status) {
    case CHOLMOD_OK:
        return solver_error::None;
    case CHOLMOD_NOT_POSDEF:
        return solver_error::ZeroPivot;
    case CHOLMOD_OUT_OF_MEMORY:
        return solver_error::NotEnoughMemory;
    case CHOLMOD_INVALID:
    case CHOLMOD_TOO_LARGE:
        return solver_error::InputInconsistent;
    default:
        return common.status > 0 ? solver_error::ZeroPivot : solver_error::Internal;
    }
}

} // namespace

struct SparseFactorization::Impl {
    StoredMatrix kind;
    int n = 0;

    // UMFPACK: the matrix it factorises (the symmetric kinds expanded to both
    // triangles) and, per expanded entry, the stored entry it takes its value from.
    std::vector<int> fullStarts, fullRows, sourceEntry;
    std::vector<double> fullValues;
    void* symbolic = nullptr;
    void* numeric = nullptr;

    // CHOLMOD.
    static constexpr int kSupernodalFrom = 200000;
    cholmod_common common{};
    bool commonStarted = false;
    cholmod_factor* factor = nullptr;
    bool factorized = false;

    explicit Impl(StoredMatrix k) : kind(k)
    {
        if (kind == StoredMatrix::LowerSymmetricPositiveDefinite) {
            cholmod_start(&common);
            common.print = 0;
            // Approximate minimum degree alone: on the library's mesh
            // Laplacians it orders in a fraction of the time that nested
            // dissection takes and keeps the factor nearly as sparse.
            common.nmethods = 1;
            common.method[0].ordering = CHOLMOD_AMD;
            commonStarted = true;
        }
    }

    ~Impl()
    {
        releaseUmfpack(symbolic, numeric);
        if (factor)
            cholmod_free_factor(&factor, &common);
        if (commonStarted)
            cholmod_finish(&common);
    }

    static void releaseUmfpack(void*& s, void*& num)
    {
        if (num)
            umfpack_di_free_numeric(&num);
        if (s)
            umfpack_di_free_symbolic(&s);
    }

    bool usesCholmod() const { return kind == StoredMatrix::LowerSymmetricPositiveDefinite; }

    cholmod_sparse view(const CompressedColumns& m) const
    {
        cholmod_sparse a{};
        a.nrow = a.ncol = static_cast<std::size_t>(m.n);
        a.nzmax = static_cast<std::size_t>(m.columnStarts[m.n]);
        a.p = const_cast<int*>(m.columnStarts);
        a.i = const_cast<int*>(m.rows);
        a.x = const_cast<double*>(m.values);
        a.stype = -1;
        a.itype = CHOLMOD_INT;
        a.xtype = m.values ? CHOLMOD_REAL : CHOLMOD_PATTERN;
        a.dtype = CHOLMOD_DOUBLE;
        a.sorted = 1;
        a.packed = 1;
        return a;
    }

    // Both triangles of a lower-stored symmetric matrix, or the stored matrix.
    void expandPattern(const CompressedColumns& m)
    {
        fullStarts.assign(static_cast<std::size_t>(m.n) + 1, 0);
        fullRows.clear();
        sourceEntry.clear();
        if (kind != StoredMatrix::LowerSymmetric) {
            fullStarts.assign(m.columnStarts, m.columnStarts + m.n + 1);
            fullRows.assign(m.rows, m.rows + m.columnStarts[m.n]);
            return;
        }
        // Column j of the full matrix: the mirrored entries (j, i) with i < j
        // come from stored column i, then the stored column j.
        std::vector<int> counts(static_cast<std::size_t>(m.n), 0);
        for (int j = 0; j < m.n; ++j)
            for (int p = m.columnStarts[j]; p < m.columnStarts[j + 1]; ++p) {
                ++counts[static_cast<std::size_t>(j)];
                if (m.rows[p] != j)
                    ++counts[static_cast<std::size_t>(m.rows[p])];
            }
        for (int j = 0; j < m.n; ++j)
            fullStarts[static_cast<std::size_t>(j) + 1] = fullStarts[static_cast<std::size_t>(j)] + counts[static_cast<std::size_t>(j)];
        fullRows.resize(static_cast<std::size_t>(fullStarts.back()));
        sourceEntry.resize(fullRows.size());
        std::vector<int> next(fullStarts.begin(), fullStarts.end() - 1);
        // Visiting stored columns in order writes the mirrored rows of each
        // full column in increasing order, before its own (lower) rows.
        for (int j = 0; j < m.n; ++j)
            for (int p = m.columnStarts[j]; p < m.columnStarts[j + 1]; ++p) {
                const int i = m.rows[p];
                if (i != j) {
                    const int q = next[static_cast<std::size_t>(i)]++;
                    fullRows[static_cast<std::size_t>(q)] = j;
                    sourceEntry[static_cast<std::size_t>(q)] = p;
                }
            }
        for (int j = 0; j < m.n; ++j)
            for (int p = m.columnStarts[j]; p < m.columnStarts[j + 1]; ++p) {
                const int q = next[static_cast<std::size_t>(j)]++;
                fullRows[static_cast<std::size_t>(q)] = m.rows[p];
                sourceEntry[static_cast<std::size_t>(q)] = p;
            }
    }

    void expandValues(const CompressedColumns& m)
    {
        if (kind != StoredMatrix::LowerSymmetric) {
            fullValues.assign(m.values, m.values + m.columnStarts[m.n]);
            return;
        }
        fullValues.resize(fullRows.size());
        for (std::size_t q = 0; q < fullRows.size(); ++q)
            fullValues[q] = m.values[sourceEntry[q]];
    }
};

SparseFactorization::SparseFactorization(StoredMatrix kind) : impl_(std::make_unique<Impl>(kind)) {}

SparseFactorization::~SparseFactorization() = default;

bool SparseFactorization::isAnalyzed() const
{
    return impl_->usesCholmod() ? impl_->factor != nullptr : impl_->symbolic != nullptr;
}

bool SparseFactorization::isFactorized() const
{
    return impl_->usesCholmod() ? impl_->factorized : impl_->numeric != nullptr;
}

std::int32_t SparseFactorization::analyze(const CompressedColumns& matrix)
{
    Impl& d = *impl_;
    const bool lowerOnly = d.kind != StoredMatrix::FullTransposed;
    if (!isWellFormed(matrix, lowerOnly))
        return solver_error::InputInconsistent;
    if (d.usesCholmod()) {
        cholmod_sparse a = d.view(CompressedColumns{matrix.n, matrix.columnStarts, matrix.rows, nullptr});
        // The supernodal factorisation pays off from a few hundred thousand
        // unknowns on; below, its OpenMP team costs more than it saves.
        const bool large = matrix.n >= Impl::kSupernodalFrom;
        d.common.supernodal = large ? CHOLMOD_AUTO : CHOLMOD_SIMPLICIAL;
        d.common.nmethods = large ? 0 : 1;
        cholmod_factor* f = cholmod_analyze(&a, &d.common);
        if (!f)
            return d.common.status == CHOLMOD_OK ? solver_error::ReorderingProblem : cholmodError(d.common);
        if (d.factor)
            cholmod_free_factor(&d.factor, &d.common);
        d.factor = f;
        d.factorized = false;
        d.n = matrix.n;
        return solver_error::None;
    }
    Impl previous(d.kind);
    std::swap(previous.fullStarts, d.fullStarts);
    std::swap(previous.fullRows, d.fullRows);
    std::swap(previous.sourceEntry, d.sourceEntry);
    try {
        d.expandPattern(matrix);
    } catch (const std::bad_alloc&) {
        std::swap(previous.fullStarts, d.fullStarts);
        std::swap(previous.fullRows, d.fullRows);
        std::swap(previous.sourceEntry, d.sourceEntry);
        return solver_error::NotEnoughMemory;
    }
    double control[UMFPACK_CONTROL];
    umfpack_di_defaults(control);
    void* symbolic = nullptr;
    const int status = umfpack_di_symbolic(matrix.n, matrix.n, d.fullStarts.data(), d.fullRows.data(), nullptr,
                                           &symbolic, control, nullptr);
    if (status != UMFPACK_OK) {
        std::swap(previous.fullStarts, d.fullStarts);
        std::swap(previous.fullRows, d.fullRows);
        std::swap(previous.sourceEntry, d.sourceEntry);
        const std::int32_t code = umfpackError(status);
        return code == solver_error::ZeroPivot ? solver_error::ReorderingProblem : code;
    }
    Impl::releaseUmfpack(d.symbolic, d.numeric);
    d.symbolic = symbolic;
    d.n = matrix.n;
    return solver_error::None;
}

std::int32_t SparseFactorization::factorize(const CompressedColumns& matrix)
{
    Impl& d = *impl_;
    if (!isAnalyzed() || matrix.n != d.n || !hasFiniteValues(matrix))
        return solver_error::InputInconsistent;
    if (d.usesCholmod()) {
        d.factorized = false;
        cholmod_sparse a = d.view(matrix);
        if (!cholmod_factorize(&a, d.factor, &d.common) || d.common.status != CHOLMOD_OK)
            return cholmodError(d.common);
        const double rcond = cholmod_rcond(d.factor, &d.common);
        if (!(rcond >= kSingularReciprocalCondition))
            return solver_error::ZeroPivot;
        d.factorized = true;
        return solver_error::None;
    }
    if (d.numeric)
        umfpack_di_free_numeric(&d.numeric);
    try {
        d.expandValues(matrix);
    } catch (const std::bad_alloc&) {
        return solver_error::NotEnoughMemory;
    }
    double control[UMFPACK_CONTROL];
    double info[UMFPACK_INFO];
    umfpack_di_defaults(control);
    void* numeric = nullptr;
    const int status = umfpack_di_numeric(d.fullStarts.data(), d.fullRows.data(), d.fullValues.data(), d.symbolic,
                                          &numeric, control, info);
    const double rcond = info[UMFPACK_RCOND];
    if (status != UMFPACK_OK || !(rcond >= kSingularReciprocalCondition)) {
        if (numeric)
            umfpack_di_free_numeric(&numeric);
        return status == UMFPACK_OK ? solver_error::ZeroPivot : umfpackError(status);
    }
    d.numeric = numeric;
    return solver_error::None;
}

std::int32_t SparseFactorization::solve(const double* b, double* x, int nrhs) const
{
    Impl& d = *impl_;
    if (!isFactorized())
        return solver_error::InputInconsistent;
    const std::size_t n = static_cast<std::size_t>(d.n);
    if (d.usesCholmod()) {
        cholmod_dense rhs{};
        rhs.nrow = n;
        rhs.ncol = static_cast<std::size_t>(nrhs);
        rhs.nzmax = n * rhs.ncol;
        rhs.d = n;
        rhs.x = const_cast<double*>(b);
        rhs.xtype = CHOLMOD_REAL;
        rhs.dtype = CHOLMOD_DOUBLE;
        cholmod_dense* solution = cholmod_solve(CHOLMOD_A, d.factor, &rhs, &d.common);
        if (!solution)
            return cholmodError(d.common) == solver_error::None ? solver_error::Internal : cholmodError(d.common);
        const auto* values = static_cast<const double*>(solution->x);
        std::copy(values, values + n * rhs.ncol, x);
        cholmod_free_dense(&solution, &d.common);
    } else {
        double control[UMFPACK_CONTROL];
        umfpack_di_defaults(control);
        // UMFPACK's iterative refinement needs the matrix it factorised.
        const int system = d.kind == StoredMatrix::FullTransposed ? UMFPACK_At : UMFPACK_A;
        for (int k = 0; k < nrhs; ++k) {
            const int status = umfpack_di_solve(system, d.fullStarts.data(), d.fullRows.data(), d.fullValues.data(),
                                                x + k * n, b + k * n, d.numeric, control, nullptr);
            if (status != UMFPACK_OK)
                return umfpackError(status);
        }
    }
    for (std::size_t i = 0; i < n * static_cast<std::size_t>(nrhs); ++i)
        if (!std::isfinite(x[i]))
            return solver_error::ZeroPivot;
    return solver_error::None;
}

} // namespace utilities::linalg
