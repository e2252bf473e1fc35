#include "uvsdk/solver/SparseMatMulVec.h"

#include <Eigen/Core>

namespace utilities::linalg {

namespace {

template <typename T, typename Operator>
void multiply(T alpha, const Operator& op, const T* x, T beta, T* y, Eigen::Index n)
{
    using Vector = Eigen::Matrix<T, Eigen::Dynamic, 1>;
    const Eigen::Map<const Vector> xs(x, n);
    Eigen::Map<Vector> ys(y, n);
    if (alpha == T(1) && beta == T(0)) {
        ys.setZero();
        ys.noalias() += op * xs;
        return;
    }
    if (alpha == T(1) && beta == T(1)) {
        ys.noalias() += op * xs;
        return;
    }
    // The product is complete before y is written, so a failed allocation
    // leaves y as it was.
    const Vector t = op * xs;
    if (beta == T(0))
        ys = alpha * t; // y is never read: NaN or infinity in it does not survive
    else
        ys = alpha * t + beta * ys;
}

template <typename T>
void dispatch(T alpha, int mode, const Eigen::SparseMatrix<T, Eigen::ColMajor, int>& A, const T* x, T beta, T* y)
{
    const Eigen::Index n = A.cols();
    if (n == 0)
        return;
    switch (mode) {
    case 0:
        multiply(alpha, A, x, beta, y, n);
        break;
    case Eigen::Lower:
        multiply(alpha, A.template selfadjointView<Eigen::Lower>(), x, beta, y, n);
        break;
    case Eigen::Upper:
        multiply(alpha, A.template selfadjointView<Eigen::Upper>(), x, beta, y, n);
        break;
    default:
        break;
    }
}

} // namespace

void sparseMatMulVec(float alpha, int mode, const Eigen::SparseMatrix<float, Eigen::ColMajor, int>& A, const float* x,
                     float beta, float* y)
{
    dispatch(alpha, mode, A, x, beta, y);
}

void sparseMatMulVec(double alpha, int mode, const Eigen::SparseMatrix<double, Eigen::ColMajor, int>& A,
                     const double* x, double beta, double* y)
{
    dispatch(alpha, mode, A, x, beta, y);
}

} // namespace utilities::linalg
