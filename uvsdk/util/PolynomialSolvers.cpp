#include "uvsdk/util/PolynomialSolvers.h"

#include <boost/math/special_functions/cbrt.hpp>

#include <cmath>

namespace utilities::math {

namespace {

template <typename T>
struct TwoPiOverThree;
template <>
struct TwoPiOverThree<float> {
    static constexpr float value = 2.0943952f;
};
template <>
struct TwoPiOverThree<double> {
    static constexpr double value = 2.0943951023931957;
};

// b x^2 + c x + d with b non-zero; the larger root first, the other from the
// product of the roots, which avoids cancellation.
template <typename T>
std::int32_t quadratic(T b, T c, T d, T& x1, T& x2)
{
    const T inv = T(1) / b;
    const T h = c * T(0.5) * inv;
    const T e = inv * d;
    const T disc = h * h - e;
    if (disc > T(0)) {
        const T r = std::copysign(std::sqrt(disc), h);
        x1 = -h - r;
        x2 = e / x1;
        return 2;
    }
    if (disc == T(0)) {
        x1 = -h;
        return 1;
    }
    return 0;
}

template <typename T>
std::int32_t linear(T c, T d, T& x1)
{
    if (c == T(0))
        return 0;
    x1 = -d / c;
    return 1;
}

template <typename T>
std::int32_t cubic(T a, T b, T c, T d, T& x1, T& x2, T& x3)
{
    if (a == T(0))
        return b == T(0) ? linear(c, d, x1) : quadratic(b, c, d, x1, x2);
    const T i = T(1) / a;
    const T bn = i * b, cn = i * c, dn = i * d;
    const T q = (bn * bn - T(3) * cn) / T(9);
    const T q3 = q * q * q;
    const T r = (T(2) * bn * bn * bn - T(9) * bn * cn + T(27) * dn) / T(54);
    const T s = -bn / T(3);
    if (q3 > r * r) {
        const T theta = std::acos(r / std::sqrt(q3));
        const T t = theta / T(3);
        const T m = T(-2) * std::sqrt(q);
        const T k = TwoPiOverThree<T>::value;
        x1 = m * std::cos(t) + s;
        x2 = m * std::cos(t + k) + s;
        x3 = m * std::cos(t - k) + s;
        return 3;
    }
    T big = boost::math::cbrt(std::sqrt(r * r - q3) + std::abs(r));
    big = std::signbit(r) ? big : -big;
    const T small = big != T(0) ? q / big : T(0);
    x1 = small + big + s;
    return 1;
}

} // namespace

std::int32_t solveCubic(float a, float b, float c, float d, float& x1, float& x2, float& x3)
{
    return cubic(a, b, c, d, x1, x2, x3);
}

std::int32_t solveCubic(double a, double b, double c, double d, double& x1, double& x2, double& x3)
{
    return cubic(a, b, c, d, x1, x2, x3);
}

std::int32_t solveQuadratic(float a, float b, float c, float& x1, float& x2)
{
    return a == 0.f ? linear(b, c, x1) : quadratic(a, b, c, x1, x2);
}

std::int32_t solveQuadratic(double a, double b, double c, double& x1, double& x2)
{
    return a == 0.0 ? linear(b, c, x1) : quadratic(a, b, c, x1, x2);
}

} // namespace utilities::math
