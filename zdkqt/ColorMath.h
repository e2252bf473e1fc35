#pragma once

#include <Eigen/Core>

namespace Zdk {

// Colour conversions and differences, all in single precision. Triples are
// (r, g, b), (h, s, v), (X, Y, Z) or (L, a, b) as the names say; hues are in
// [0, 1).

// sRGB transfer functions. The encoding exponent is the single-precision
// 0.41666 rather than the exact 1/2.4, as stored colours were computed with it.
float linearToSrgb(float x);
float srgbToLinear(float x);
Eigen::Vector3f linearToSrgb(const Eigen::Vector3f& rgb);
Eigen::Vector3f srgbToLinear(const Eigen::Vector3f& rgb);

// HSV with saturation and value moved between encodings (hue kept).
Eigen::Vector3f hsvLinearToSrgb(const Eigen::Vector3f& hsv);
Eigen::Vector3f hsvSrgbToLinear(const Eigen::Vector3f& hsv);

// Linear sRGB primaries, D65 white.
Eigen::Vector3f linearSrgbToXyz(const Eigen::Vector3f& rgb);

// The CIE L*a*b* companding function: cube root above epsilon, the linear
// segment (kappa t + 16) / 116 below.
struct LabPivotConstants {
    float epsilon;
    float kappa;
};
inline constexpr LabPivotConstants kCieLabConstants{0.008856452f, 903.2963f};
float labPivot(float t, LabPivotConstants constants = kCieLabConstants);

// CIE XYZ to L*a*b* against the D65 white point.
Eigen::Vector3f xyzToLab(const Eigen::Vector3f& xyz);

Eigen::Vector3f rgbToHsv(const Eigen::Vector3f& rgb);
Eigen::Vector3f hsvToRgb(const Eigen::Vector3f& hsv);

// CIEDE2000 difference of two L*a*b* colours with kL = kC = kH = 1.
float colorDifferenceCiede2000(const Eigen::Vector3f& lab1, const Eigen::Vector3f& lab2);

} // namespace Zdk
