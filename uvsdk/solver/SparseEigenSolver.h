#pragma once
// The eigen-solver facade shared by the parameterizers: the eigenpairs of the
// symmetric (generalized) problem A x = lambda B x nearest to a shift, found
// by ARPACK in shift-invert mode with the factorisation of A - shift B from
// the sparse direct solver. A and B store their lower triangles (row >=
// column); B is the identity when absent.

#include "uvsdk/solver/SparseDirectSolver.h"

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <cstdint>
#include <vector>

namespace utilities::linalg::sparse_eigen_solver {

// y = op x for vectors of size() values.
template <typename T>
class AbstractMatMulVec {
public:
    virtual ~AbstractMatMulVec() = default;
    virtual int size() const = 0;
    virtual void multiply(const T* x, T* y) const = 0;
};

// Multiplies by a symmetric matrix stored as its lower triangle.
template <typename T>
class BMulV final : public AbstractMatMulVec<T> {
public:
    using Matrix = Eigen::SparseMatrix<T, Eigen::ColMajor, int>;
    explicit BMulV(const Matrix& b) : b_(b) {}
    int size() const override { return static_cast<int>(b_.cols()); }
    void multiply(const T* x, T* y) const override;

private:
    const Matrix& b_;
};

template <typename T>
struct EigenOptions {
    std::uint32_t nbEigenpairs = 1;
    // Just below 0 so that a singular, positive semi-definite A (a Laplacian)
    // still factorises; the eigenvalues nearest the shift are the smallest.
    T shift = T(-1e-6);
    // Lanczos vectors; 0 picks min(n, max(2 nev + 1, 20)).
    std::uint32_t nbLanczosVectors = 0;
    T tolerance = T(0); // 0: machine precision
    std::uint32_t maxIterations = 1000;
    // The starting vector is random: seeded so that results repeat.
    std::uint32_t seed = 20240601u;
};

template <typename T>
struct Eigenpairs {
    std::vector<T> values;                                    // ascending
    Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> vectors; // one column per value
};

// 0 with options.nbEigenpairs pairs; -1 for invalid sizes (nev < 1 or nev >=
// n, B of another size), a factorisation failure or no convergence (result
// left empty).
template <typename T>
std::int32_t eigenpairsNearShift(const Eigen::SparseMatrix<T, Eigen::ColMajor, int>& a,
                                 const Eigen::SparseMatrix<T, Eigen::ColMajor, int>* b, const EigenOptions<T>& options,
                                 Eigenpairs<T>& result);

} // namespace utilities::linalg::sparse_eigen_solver
