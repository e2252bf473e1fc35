#include "zdkqt/ColorMath.h"
#include "zdkqt/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Eigen::Vector3f;

void expectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

TEST(TransferFunctionTest, ThresholdsBelongToTheLinearSegment)
{
    EXPECT_FLOAT_EQ(Zdk::linearToSrgb(0.0031308f), 0.0031308f * 12.92f);
    EXPECT_FLOAT_EQ(Zdk::srgbToLinear(0.04045f), 0.04045f * 0.07739938f);
    EXPECT_NEAR(Zdk::linearToSrgb(0.5f), 0.73536064f, 1e-6f);
    EXPECT_NEAR(Zdk::srgbToLinear(0.5f), 0.21404114f, 1e-6f);
    EXPECT_FLOAT_EQ(Zdk::linearToSrgb(1.0f), 1.0f);
    expectNear(Zdk::linearToSrgb(Vector3f(0.0f, 0.5f, 1.0f)), Vector3f(0.0f, 0.73536064f, 1.0f), 1e-6f, "vector");
    for (float x : {0.001f, 0.02f, 0.2f, 0.7f})
        EXPECT_NEAR(Zdk::srgbToLinear(Zdk::linearToSrgb(x)), x, 2e-4f * x + 1e-6f) << x;
}

TEST(TransferFunctionTest, HsvEncodingKeepsHueAndMovesSaturationAndValue)
{
    const Vector3f hsv(0.3f, 0.6f, 0.5f);
    const Vector3f encoded = Zdk::hsvLinearToSrgb(hsv);
    EXPECT_EQ(encoded.x(), 0.3f);
    EXPECT_NEAR(encoded.y(), 1.0f - Zdk::linearToSrgb(0.4f), 1e-7f);
    EXPECT_NEAR(encoded.z(), 0.73536064f, 1e-6f);
    expectNear(Zdk::hsvSrgbToLinear(encoded), hsv, 1e-4f, "round trip");
}

// Expected L*a*b* values are the usual published ones for the sRGB primaries
// (D65), to the precision of the matrix.
TEST(ColorSpaceTest, LinearSrgbToLab)
{
    struct Case {
        Vector3f rgb;
        Vector3f lab;
    };
    for (const Case& c : {Case{{1, 0, 0}, {53.2408f, 80.0925f, 67.2032f}}, Case{{0, 0, 1}, {32.2970f, 79.1875f, -107.8602f}},
                          Case{{1, 1, 1}, {100.0f, 0.0f, 0.0f}}, Case{{0.2f, 0.5f, 0.1f}, {69.9883f, -38.2150f, 43.0482f}},
                          Case{{0.001f, 0.001f, 0.001f}, {0.9033f, 0.0f, 0.0f}}})
        expectNear(Zdk::xyzToLab(Zdk::linearSrgbToXyz(c.rgb)), c.lab, 2e-3f, "lab");
    EXPECT_NEAR(Zdk::labPivot(0.001f, {0.5f, 116.0f}), (116.0f * 0.001f + 16.0f) / 116.0f, 1e-7f);
}

TEST(ColorSpaceTest, HsvConversions)
{
    struct Case {
        Vector3f rgb;
        Vector3f hsv;
    };
    // Non-trivial rows from Python's colorsys.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{1, 0, 0}, {0, 1, 1}}, Case{{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
                          Case{{0.2f, 0.5f, 0.1f}, {0.29166667f, 0.8f, 0.5f}},
                          Case{{0.1f, 0.2f, 0.9f}, {0.64583333f, 0.88888889f, 0.9f}},
                          Case{{0.9f, 0.1f, 0.5f}, {0.91666667f, 0.88888889f, 0.9f}}}) {
        expectNear(Zdk::rgbToHsv(c.rgb), c.hsv, 1e-6f, "rgbToHsv");
        expectNear(Zdk::hsvToRgb(c.hsv), c.rgb, 1e-6f, "hsvToRgb");
    }
    expectNear(Zdk::hsvToRgb({1, 1, 1}), {1, 0, 0}, 0.0f, "hue 1 wraps to 0");
    expectNear(Zdk::hsvToRgb({0.5f, 0, 0.25f}), {0.25f, 0.25f, 0.25f}, 0.0f, "grey");
}

TEST(ColorSpaceTest, HsvToRgbSurvivesHuesOutOfRange)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (float hue : {-0.5f, -1e30f, 1e30f, nan}) {
        const Vector3f rgb = Zdk::hsvToRgb({hue, 0.5f, 1.0f});
        EXPECT_EQ(rgb.x(), 1.0f) << hue; // last sector: (v, p, q)
    }
}

// Pairs and differences from the CIEDE2000 test data of Sharma, Wu and Dalal.
TEST(ColorDifferenceTest, MatchesPublishedCiede2000Pairs)
{
    struct Case {
        Vector3f lab1;
        Vector3f lab2;
        float difference;
    };
    const Case cases[] = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
        {{50, 3.1571f, -77.2803f}, {50, 0, -82.7485f}, 2.8615f},
        {{50, 2.8361f, -74.02f}, {50, 0, -82.7485f}, 3.4412f},
        {{50, -1.3802f, -84.2814f}, {50, 0, -82.7485f}, 1.0f},
        {{50, 0, 0}, {50, -1, 2}, 2.3669f},
        {{50, 2.49f, -0.001f}, {50, -2.49f, 0.0009f}, 7.1792f},
        {{50, -0.001f, 2.49f}, {50, 0.0009f, -2.49f}, 4.8045f},
        {{50, 2.5f, 0}, {50, 0, -2.5f}, 4.3065f},
        {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
        {{50, 2.5f, 0}, {61, -5, 29}, 22.8977f},
        {{50, 2.5f, 0}, {56, -27, -3}, 31.903f},
        {{50, 2.5f, 0}, {58, 24, 15}, 19.4535f},
        {{50, 2.5f, 0}, {50, 3.1736f, 0.5854f}, 1.0f},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
        {{63.0109f, -31.0961f, -5.8663f}, {62.8187f, -29.7946f, -4.0864f}, 1.263f},
        {{61.2901f, 3.7196f, -5.3901f}, {61.4292f, 2.248f, -4.962f}, 1.8731f},
        {{35.0831f, -44.1164f, 3.7933f}, {35.0232f, -40.0716f, 1.5901f}, 1.8645f},
        {{22.7233f, 20.0904f, -46.694f}, {23.0331f, 14.973f, -42.5619f}, 2.0373f},
        {{36.4612f, 47.858f, 18.3852f}, {36.2715f, 50.5065f, 21.2231f}, 1.4146f},
        {{90.8027f, -2.0831f, 1.441f}, {91.1528f, -1.6435f, 0.0447f}, 1.4441f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Zdk::colorDifferenceCiede2000(c.lab1, c.lab2), c.difference, 2e-4f) << c.lab2.transpose();
        EXPECT_NEAR(Zdk::colorDifferenceCiede2000(c.lab2, c.lab1), c.difference, 2e-4f) << "swapped";
    }
}

TEST(ColorDifferenceTest, EqualColoursAndGreysAreFinite)
{
    const Vector3f colour(40, 20, -30);
    EXPECT_EQ(Zdk::colorDifferenceCiede2000(colour, colour), 0.0f);
    const float toBlack = Zdk::colorDifferenceCiede2000(colour, {0, 0, 0});
    const float toWhite = Zdk::colorDifferenceCiede2000(colour, {100, 0, 0});
    EXPECT_TRUE(std::isfinite(toBlack));
    EXPECT_TRUE(std::isfinite(toWhite));
    EXPECT_GT(toBlack, 0.0f);
    EXPECT_EQ(Zdk::colorDifferenceCiede2000({0, 0, 0}, {0, 0, 0}), 0.0f);
    EXPECT_TRUE(std::isfinite(Zdk::colorDifferenceCiede2000({50, 1e6f, 0}, {50, 0, 1e6f})));
}

TEST(VectorMathTest, SaturateAndMap)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    expectNear(Zdk::saturateVector3({-1, 0.5f, 2}), {0, 0.5f, 1}, 0.0f, "saturate");
    EXPECT_EQ(Zdk::saturateVector3({nan, 0, 1}).x(), 0.0f);
    const Eigen::Vector2f squared = Zdk::mapVector2({2, -3}, [](float x) { return x * x; });
    EXPECT_EQ(squared, Eigen::Vector2f(4, 9));
}

} // namespace
