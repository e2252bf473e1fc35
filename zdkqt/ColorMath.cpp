#include "zdkqt/ColorMath.h"

#include <cmath>
#include <numbers>

namespace Zdk {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegreesPerRadian = 57.29578f;

float radians(float degrees)
{
    return degrees / kDegreesPerRadian;
}

float pow7(float x)
{
    const float x2 = x * x;
    return x2 * x2 * x2 * x;
}

// sqrt(c^7 / (c^7 + 25^7)), shared by the a* correction and the rotation term.
float chromaWeight(float c)
{
    constexpr float k25Pow7 = 6103515625.0f;
    const float c7 = pow7(c);
    if (std::isinf(c7))
        return 1.0f;
    return std::sqrt(c7 / (c7 + k25Pow7));
}

float hueAngle(float a, float b)
{
    if (std::fabs(a) + std::fabs(b) == 0.0f)
        return 0.0f;
    float h = std::atan2(b, a);
    if (h < 0.0f)
        h += 2.0f * kPi;
    return h;
}

} // namespace

float linearToSrgb(float x)
{
    if (x <= 0.0031308f)
        return x * 12.92f;
    return 1.055f * std::pow(x, 0.41666f) - 0.055f;
}

float srgbToLinear(float x)
{
    if (x <= 0.04045f)
        return x * 0.07739938f;
    return std::pow((x + 0.055f) / 1.055f, 2.4f);
}

Eigen::Vector3f linearToSrgb(const Eigen::Vector3f& rgb)
{
    return rgb.unaryExpr([](float c) { return linearToSrgb(c); });
}

Eigen::Vector3f srgbToLinear(const Eigen::Vector3f& rgb)
{
    return rgb.unaryExpr([](float c) { return srgbToLinear(c); });
}

Eigen::Vector3f hsvLinearToSrgb(const Eigen::Vector3f& hsv)
{
    return {hsv.x(), 1.0f - linearToSrgb(1.0f - hsv.y()), linearToSrgb(hsv.z())};
}

Eigen::Vector3f hsvSrgbToLinear(const Eigen::Vector3f& hsv)
{
    return {hsv.x(), 1.0f - srgbToLinear(1.0f - hsv.y()), srgbToLinear(hsv.z())};
}

Eigen::Vector3f linearSrgbToXyz(const Eigen::Vector3f& rgb)
{
    Eigen::Matrix3f m;
    m << 0.4124564f, 0.3575761f, 0.1804375f, //
        0.2126729f, 0.7151522f, 0.072175f,   //
        0.0193339f, 0.119192f, 0.9503041f;
    return m * rgb;
}

float labPivot(float t, LabPivotConstants constants)
{
    if (t > constants.epsilon)
        return std::cbrt(t);
    return (constants.kappa * t + 16.0f) / 116.0f;
}

Eigen::Vector3f xyzToLab(const Eigen::Vector3f& xyz)
{
    constexpr float xn = 0.95047f;
    constexpr float zn = 1.08883f;
    const float fx = labPivot(xyz.x() / xn);
    const float fy = labPivot(xyz.y());
    const float fz = labPivot(xyz.z() / zn);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

Eigen::Vector3f rgbToHsv(const Eigen::Vector3f& rgb)
{
    const float r = rgb.x(), g = rgb.y(), b = rgb.z();
    const float v = rgb.maxCoeff();
    if (!(v > 0.0f))
        return {0.0f, 0.0f, v};
    const float d = v - rgb.minCoeff();
    const float s = d / v;
    float h = 0.0f;
    if (d > 0.0f) {
        float h6;
        if (r >= v)
            h6 = (g - b) / d;
        else if (g >= v)
            h6 = (b - r) / d + 2.0f;
        else
            h6 = (r - g) / d + 4.0f;
        float degrees = h6 * 60.0f;
        if (degrees < 0.0f)
            degrees += 360.0f;
        h = degrees / 360.0f;
    }
    return {h, s, v};
}

Eigen::Vector3f hsvToRgb(const Eigen::Vector3f& hsv)
{
    const float s = hsv.y(), v = hsv.z();
    if (!(s > 0.0f))
        return {v, v, v};
    float hue = hsv.x() * 360.0f;
    if (hue >= 360.0f)
        hue = 0.0f;
    hue /= 60.0f;
    // Sector from floor() so that negative, huge or NaN hues cannot overflow an
    // integer conversion; whatever falls outside 0..5 takes the last sector.
    const float sectorFloor = std::floor(hue);
    const int sector = (sectorFloor >= 0.0f && sectorFloor < 6.0f) ? int(sectorFloor) : 5;
    const float f = hue - sectorFloor;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

float colorDifferenceCiede2000(const Eigen::Vector3f& lab1, const Eigen::Vector3f& lab2)
{
    const float l1 = lab1.x(), a1 = lab1.y(), b1 = lab1.z();
    const float l2 = lab2.x(), a2 = lab2.y(), b2 = lab2.z();

    const float meanChroma = 0.5f * (std::hypot(a1, b1) + std::hypot(a2, b2));
    const float g = 0.5f * (1.0f - chromaWeight(meanChroma));
    const float a1p = a1 * (1.0f + g);
    const float a2p = a2 * (1.0f + g);
    const float c1p = std::hypot(a1p, b1);
    const float c2p = std::hypot(a2p, b2);
    const float h1p = hueAngle(a1p, b1);
    const float h2p = hueAngle(a2p, b2);

    const float deltaL = l2 - l1;
    const float deltaC = c2p - c1p;
    const float chromaProduct = c1p * c2p;
    float deltaHue = 0.0f;
    if (chromaProduct != 0.0f) {
        deltaHue = h2p - h1p;
        if (deltaHue > kPi)
            deltaHue -= 2.0f * kPi;
        else if (deltaHue < -kPi)
            deltaHue += 2.0f * kPi;
    }
    const float deltaH = 2.0f * std::sqrt(chromaProduct) * std::sin(0.5f * deltaHue);

    const float meanL = 0.5f * (l1 + l2);
    const float meanCp = 0.5f * (c1p + c2p);
    float meanHue;
    if (chromaProduct == 0.0f) {
        meanHue = h1p + h2p;
    } else {
        meanHue = 0.5f * (h1p + h2p);
        if (std::fabs(h1p - h2p) > kPi) {
            meanHue -= kPi;
            if (meanHue < 0.0f)
                meanHue += 2.0f * kPi;
        }
    }

    const float t = 1.0f - 0.17f * std::cos(meanHue - radians(30.0f)) + 0.24f * std::cos(2.0f * meanHue)
        + 0.32f * std::cos(3.0f * meanHue + radians(6.0f)) - 0.20f * std::cos(4.0f * meanHue - radians(63.0f));
    const float hueDegreesOffset = (meanHue * kDegreesPerRadian - 275.0f) / 25.0f;
    const float deltaTheta = radians(30.0f) * std::exp(-hueDegreesOffset * hueDegreesOffset);
    const float rc = 2.0f * chromaWeight(meanCp);
    const float lOffset2 = (meanL - 50.0f) * (meanL - 50.0f);
    const float sl = 1.0f + 0.015f * lOffset2 / std::sqrt(20.0f + lOffset2);
    const float sc = 1.0f + 0.045f * meanCp;
    const float sh = 1.0f + 0.015f * meanCp * t;
    const float rt = -std::sin(2.0f * deltaTheta) * rc;

    const float termL = deltaL / sl;
    const float termC = deltaC / sc;
    const float termH = deltaH / sh;
    return std::sqrt(termL * termL + termC * termC + termH * termH + rt * termC * termH);
}

} // namespace Zdk
