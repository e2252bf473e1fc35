#pragma once
// The operators through which the spectral conformal map hands its
// eigenproblem C x = mu M x to ARPACK in regular generalized mode: M is the
// conformal energy (lower triangle stored, positive definite), C centres
// the boundary u and v values on their means and is never stored. The
// eigenproblem is solved in double precision for both scalar types.

#include "uvsdk/param/SparseSystem.h"
#include "uvsdk/solver/SparseDirectSolver.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace utilities::linalg::sparse_eigen_solver {

// y = C x over the 2n interleaved UV values; a vertex counts as often as it
// occurs on the boundary loops.
class AMulV {
public:
    AMulV(std::vector<std::uint32_t> boundaryOccurrences, int order);
    int nbRows() const { return order_; }
    void multiply(const double* x, double* y) const;

private:
    std::vector<std::uint32_t> occurrences_;
    std::vector<double> counts_;
    int order_;
};

// y = M x.
class MatMulV {
public:
    explicit MatMulV(const parameterize::SparseMatrix<double>& lower) : m_(lower) {}
    int nbRows() const { return static_cast<int>(m_.rows()); }
    void multiply(const double* x, double* y) const;

private:
    const parameterize::SparseMatrix<double>& m_;
};

// y = M^-1 C x, leaving C x in x as ARPACK's regular inverse mode asks. Factorises
// M once on construction; throws std::runtime_error "B factorization error"
// when that fails and "B solve error" when a substitution fails.
class BInvMulAMulV {
public:
    BInvMulAMulV(const parameterize::SparseMatrix<double>& lower, AMulV a);
    ~BInvMulAMulV();
    int nbRows() const { return a_.nbRows(); }
    void multiply(double* x, double* y);

private:
    AMulV a_;
    std::vector<double> scratch_;
    std::unique_ptr<SparseDirectSolver<double, RealSymmetricPositiveDefinite>> cholesky_;
    std::unique_ptr<SparseDirectSolver<double, RealSymmetricIndefinite>> indefinite_;
};

struct LargestEigenvector {
    double value = 0.0;
    std::vector<double> vector; // empty when nothing converged
};

// The eigenpair of the largest eigenvalue of C x = mu M x. Deterministic:
// the start vector is seeded.
LargestEigenvector largestGeneralizedEigenpair(BInvMulAMulV& op, MatMulV& b, std::uint32_t maxIterations);

} // namespace utilities::linalg::sparse_eigen_solver
