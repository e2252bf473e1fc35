#pragma once
// Closed-form real roots of cubic and quadratic polynomials. Roots go to the
// first outputs, unsorted; outputs beyond the returned count are untouched.

#include <cstdint>

namespace utilities::math {

// a x^3 + b x^2 + c x + d = 0
std::int32_t solveCubic(float a, float b, float c, float d, float& x1, float& x2, float& x3);
std::int32_t solveCubic(double a, double b, double c, double d, double& x1, double& x2, double& x3);
// a x^2 + b x + c = 0
std::int32_t solveQuadratic(float a, float b, float c, float& x1, float& x2);
std::int32_t solveQuadratic(double a, double b, double c, double& x1, double& x2);

} // namespace utilities::math
