#include "uvsdk/solver/Svd2x2.h"

#include <cmath>

namespace utilities::linalg {

namespace {

template <typename T>
constexpr T halfPi()
{
    return static_cast<T>(1.5707963267948966);
}

template <typename T>
T safeAtan2Impl(T y, T x)
{
    if (y == T(0))
        return T(0);
    if (x == T(0))
        return halfPi<T>();
    return std::atan2(y, x);
}

template <typename T>
Eigen::Matrix<T, 2, 2> rotation(T a)
{
    Eigen::Matrix<T, 2, 2> r;
    r << std::cos(a), -std::sin(a), std::sin(a), std::cos(a);
    return r;
}

template <typename T>
Svd2x2<T> decompose(const Eigen::Matrix<T, 2, 2>& m)
{
    const T m00 = m(0, 0), m10 = m(1, 0), m01 = m(0, 1), m11 = m(1, 1);
    const T e = std::sqrt((m01 - m10) * (m01 - m10) + (m00 + m11) * (m00 + m11));
    const T f = std::sqrt((m00 - m11) * (m00 - m11) + (m01 + m10) * (m01 + m10));
    Svd2x2<T> r;
    r.s1 = (f + e) * T(0.5);
    r.s2 = e - r.s1;
    const T alpha = safeAtan2Impl(m01 + m10, m00 - m11);
    const T beta = safeAtan2Impl(m01 - m10, m00 + m11);
    const T phi = (beta + alpha) * T(0.5);
    const T theta = beta - phi;
    r.first = rotation(theta);
    r.second = rotation(phi);
    return r;
}

} // namespace

float safeAtan2(float y, float x)
{
    return safeAtan2Impl(y, x);
}

double safeAtan2(double y, double x)
{
    return safeAtan2Impl(y, x);
}

Eigen::Matrix2d rotation2(double angle)
{
    return rotation(angle);
}

Svd2x2<float> computeSvd2x2(const Eigen::Matrix2f& m)
{
    return decompose(m);
}

Svd2x2<double> computeSvd2x2(const Eigen::Matrix2d& m)
{
    return decompose(m);
}

} // namespace utilities::linalg
