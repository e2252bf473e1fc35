#pragma once
// y <- alpha op(A) x + beta y for a square column-major sparse matrix, op(A)
// being A (mode 0) or the symmetric matrix of which A stores the lower
// (mode 1) or upper (mode 2) triangle. Any other mode leaves y unchanged.

#include <Eigen/SparseCore>

namespace utilities::linalg {

void sparseMatMulVec(float alpha, int mode, const Eigen::SparseMatrix<float, Eigen::ColMajor, int>& A, const float* x,
                     float beta, float* y);
void sparseMatMulVec(double alpha, int mode, const Eigen::SparseMatrix<double, Eigen::ColMajor, int>& A,
                     const double* x, double beta, double* y);

} // namespace utilities::linalg
