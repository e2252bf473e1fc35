#pragma once
// Closed-form singular value decomposition of a real 2x2 matrix into two
// rotations and two signed singular values: s1 >= |s2|, s2 carrying the sign
// of the determinant, and M = first^T diag(s1, s2) second^T.

#include <Eigen/Core>

namespace utilities::linalg {

template <typename T>
struct Svd2x2 {
    T s1 = T(0);
    T s2 = T(0);
    Eigen::Matrix<T, 2, 2> first = Eigen::Matrix<T, 2, 2>::Identity();
    Eigen::Matrix<T, 2, 2> second = Eigen::Matrix<T, 2, 2>::Identity();
};

// atan2, except 0 for y == 0 and pi/2 for x == 0.
float safeAtan2(float y, float x);
double safeAtan2(double y, double x);
Eigen::Matrix2d rotation2(double angle);

Svd2x2<float> computeSvd2x2(const Eigen::Matrix2f& m);
Svd2x2<double> computeSvd2x2(const Eigen::Matrix2d& m);

} // namespace utilities::linalg
