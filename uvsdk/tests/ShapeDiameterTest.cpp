#include "ModelFixture.h"
#include "SeamFixtures.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/seam/FaceIndexMap.h"
#include "uvsdk/seam/FaceScene.h"
#include "uvsdk/seam/Seamer.h"
#include "uvsdk/seam/ShapeDiameter.h"
#include "uvsdk/seam/ShapeDiameterRays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using meshtest::InputMesh;
using meshtest::Model;
namespace sdf = seam::sdf;

namespace {

constexpr float kAxial = seamtest::kPi; // a 180-degree cone: every ray along the inward axis
constexpr float kDefaultCone = 120.f * 0.017453292f;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The raw values of the faces whose centroid satisfies `keep`.
template <typename Keep>
std::vector<double> rawValuesWhere(const mesh::Mesh& chart, float cone, std::uint64_t rays, Keep keep)
{
    const std::vector<double> raw = sdf::rawShapeDiameter<double>(chart, cone, rays, true);
    std::vector<double> kept;
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (keep(chart.faces()[k]->centroid()))
            kept.push_back(raw[k]);
    return kept;
}

void expectAllNear(const std::vector<double>& values, double expected, double tolerance)
{
    ASSERT_FALSE(values.empty());
    for (double v : values)
        ASSERT_NEAR(v, expected, tolerance);
}

} // namespace

TEST(FaceIndexMap, MapsChartFacesToTheirPositionAndOtherChartsToMinusOne)
{
    auto cube = meshtest::cube();
    Model model(*cube);
    const seam::FaceIndexMap whole(model.chart());
    ASSERT_EQ(whole.nbFaces(), 6u);
    for (std::uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(whole.localIndex(model.chart().faces()[k]), k);

    seam::AllSeamer all(model.scene, model.engine());
    model.manager.beginBatch();
    all.computeSeams();
    model.manager.endBatch();
    ASSERT_EQ(model.engine().nbCharts(), 6u);
    const seam::FaceIndexMap one(model.chart(2));
    EXPECT_EQ(one.localIndex(model.chart(2).faces()[0]), 0);
    EXPECT_EQ(one.localIndex(model.chart(3).faces()[0]), -1);
}

TEST(ShapeDiameterRays, DirectionsCoverTheConeAroundTheInwardAxis)
{
    const auto single = sdf::coneDirections(1, kDefaultCone);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_NEAR(single[0].z(), 0.5f, 1e-6f); // at t = c - 1, not on the axis
    for (const mesh::Point& d : sdf::coneDirections(16, kAxial))
        EXPECT_NEAR(d.z(), 1.f, 1e-6f);
    const auto cap = sdf::coneDirections(128, kDefaultCone);
    float lowest = 1.f;
    for (const mesh::Point& d : cap) {
        EXPECT_NEAR(d.norm(), 1.f, 1e-5f);
        lowest = std::min(lowest, d.z());
    }
    EXPECT_GE(lowest, 0.f); // the inward hemisphere
    EXPECT_LT(lowest, 0.01f);
    EXPECT_TRUE(sdf::coneDirections(0, kDefaultCone).empty());
}

TEST(ShapeDiameterRays, RobustMeanDropsOutliersOutsideOneDeviationOfTheMedian)
{
    struct Case {
        std::vector<double> distances;
        bool window;
        double expected;
    };
    const Case cases[] = {
        {{2, 4}, true, 3},          {{1, 1, 1, 10}, true, 1}, {{1, 1, 1, 10}, false, 3.25},
        {{5}, true, 5},             {{3, 1, 2}, true, 2},
    };
    for (const Case& c : cases) {
        std::vector<double> d = c.distances;
        EXPECT_DOUBLE_EQ(sdf::robustMeanDistance(d, c.window), c.expected) << c.distances.size();
    }
    std::vector<double> odd{9, 1, 5}, even{4, 1, 3, 2};
    EXPECT_EQ(sdf::median(odd), 5);
    EXPECT_EQ(sdf::median(even), 2.5);
}

TEST(ShapeDiameterRays, FaceSceneReportsOnlyTrianglesMetFromBehind)
{
    auto cube = meshtest::cube();
    Model model(*cube);
    const mesh::Mesh& chart = model.chart();
    const auto scene = mesh::raytracing::buildFaceScene(chart.sourceMeshData(), chart.faces());
    // From outside the front face is passed through: the far face is hit.
    const float outside[3] = {0.5f, 0.5f, -1.f}, up[3] = {0.f, 0.f, 1.f};
    EXPECT_FLOAT_EQ(scene.backFaceDistance(outside, up, 0.f), 2.f);
    const float inside[3] = {0.5f, 0.5f, 0.25f};
    EXPECT_FLOAT_EQ(scene.backFaceDistance(inside, up, 0.f), 0.75f);
    const float away[3] = {0.f, 0.f, -1.f};
    EXPECT_TRUE(std::isinf(scene.backFaceDistance(outside, away, 0.f)));

    const std::vector<const mesh::Face*> none;
    const auto empty = mesh::raytracing::buildFaceScene(chart.sourceMeshData(), none);
    EXPECT_TRUE(std::isinf(empty.backFaceDistance(inside, up, 0.f)));
}

TEST(ShapeDiameter, AxialRaysMeasureDiametersAndThickness)
{
    // Sphere of radius 1: every face sees the diameter (within tessellation).
    auto ball = seamtest::sphere(1.f, 32, 64);
    Model sphere(*ball);
    expectAllNear(rawValuesWhere(sphere.chart(), kAxial, 1, [](auto&) { return true; }), 2.0, 0.02);

    // A long cylinder of diameter 1, away from its caps.
    auto rod = seamtest::cylinder(0.5f, 10.f, 48, 40);
    Model cylinder(*rod);
    expectAllNear(rawValuesWhere(cylinder.chart(), kAxial, 4,
                                 [](const mesh::Point& c) { return c.z() > 2.f && c.z() < 8.f; }),
                  1.0, 0.01);

    // An 8 x 8 plate 0.25 thick: top and bottom faces see the thickness.
    auto slab = seamtest::voxelSurface({16, 16, 1}, {0.5f, 0.5f, 0.25f}, [](int, int, int) { return true; });
    Model plate(*slab);
    expectAllNear(rawValuesWhere(plate.chart(), kAxial, 4,
                                 [](const mesh::Point& c) { return c.z() < 1e-4f || c.z() > 0.2499f; }),
                  0.25, 1e-4);
}

TEST(ShapeDiameter, ConeOfRaysGivesTheMeanChordOfTheSphere)
{
    // The 120 degree cone spreads the rays evenly over the inward hemisphere:
    // chords 2R cos(theta) with cos(theta) uniform over [0, 1], whose mean and
    // windowed mean are both R.
    auto ball = seamtest::sphere(2.f, 32, 64);
    Model sphere(*ball);
    expectAllNear(rawValuesWhere(sphere.chart(), kDefaultCone, 128, [](auto&) { return true; }), 2.0, 0.1);
}

TEST(ShapeDiameter, NormalisedValuesSpanZeroToOneAndThinPartsRankLowest)
{
    // A 4 x 4 x 4 block with a rod of 1 x 1 section and length 8 on one side.
    auto shape = seamtest::voxelSurface({24, 8, 8}, {0.5f, 0.5f, 0.5f}, [](int x, int y, int z) {
        return x < 8 || (y >= 3 && y < 5 && z >= 3 && z < 5);
    });
    Model model(*shape);
    const mesh::Mesh& chart = model.chart();
    const sdf::SmoothingSettings smoothing{2, 3};
    const auto result = sdf::computeShapeDiameter<double>(chart, kDefaultCone, 64, true, 4.0, &smoothing);
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(result.values.size(), chart.nbFaces());
    const auto [low, high] = std::minmax_element(result.values.begin(), result.values.end());
    EXPECT_DOUBLE_EQ(*low, 0.0);
    EXPECT_DOUBLE_EQ(*high, 1.0);
    double rod = 0, block = 0;
    for (std::size_t k = 0; k < chart.nbFaces(); ++k) {
        const float x = chart.faces()[k]->centroid().x();
        if (x > 6.f)
            rod = std::max(rod, result.values[k]);
        if (x < 3.f)
            block = std::max(block, result.values[k]);
    }
    EXPECT_LT(rod, 0.5);
    EXPECT_DOUBLE_EQ(block, 1.0);

    // The same on the calling thread, in single precision, and with the
    // other smoothings: the same values up to rounding.
    const auto caller = sdf::computeShapeDiameter<double, sdf::Execution::CallingThread>(chart, kDefaultCone, 64, true,
                                                                                         4.0, &smoothing);
    EXPECT_EQ(caller.values, result.values);
    const auto single = sdf::computeShapeDiameter<float>(chart, kDefaultCone, 64, true, 4.f, &smoothing);
    ASSERT_EQ(single.status, 0);
    for (std::size_t k = 0; k < chart.nbFaces(); ++k)
        EXPECT_NEAR(single.values[k], result.values[k], 1e-4);
    for (const auto& other :
         {sdf::computeShapeDiameter<double, sdf::Execution::SeamerPool, sdf::Smoothing::RingAverage>(
              chart, kDefaultCone, 64, true, 4.0, &smoothing),
          sdf::computeShapeDiameter<double, sdf::Execution::SeamerPool, sdf::Smoothing::None>(
              chart, kDefaultCone, 64, false, 0.0, &smoothing)}) {
        ASSERT_EQ(other.status, 0);
        for (double v : other.values)
            ASSERT_TRUE(v >= 0.0 && v <= 1.0) << v;
    }
}

TEST(ShapeDiameter, WorkerPoolAndCallingThreadAgreeOnLargeCharts)
{
    auto ball = seamtest::sphere(1.f, 40, 80); // 3,200 faces: several ranges
    Model model(*ball);
    const auto pooled = sdf::rawShapeDiameter<float>(model.chart(), kDefaultCone, 32, true);
    const auto caller = sdf::rawShapeDiameter<float, sdf::Execution::CallingThread>(model.chart(), kDefaultCone, 32,
                                                                                    true);
    EXPECT_EQ(pooled, caller);
}

TEST(ShapeDiameter, ChartsWithoutMeasurableThicknessGiveADefinedResult)
{
    // One flat face: no ray meets anything.
    auto flat = meshtest::quadGrid(1);
    Model face(*flat);
    EXPECT_EQ(sdf::computeShapeDiameter<double>(face.chart(), kDefaultCone, 128, true, 4.0, nullptr).status, 1);
    EXPECT_TRUE(sdf::computeShapeDiameter<double>(face.chart(), kDefaultCone, 128, true, 4.0, nullptr).values.empty());

    auto cube = meshtest::cube();
    Model solid(*cube);
    EXPECT_EQ(sdf::computeShapeDiameter<double>(solid.chart(), kDefaultCone, 0, true, 4.0, nullptr).status, 1);

    // A uniform thickness has no spread to normalise: every face at 0, never NaN.
    const auto uniform = sdf::computeShapeDiameter<double>(solid.chart(), kAxial, 1, true, 4.0, nullptr);
    ASSERT_EQ(uniform.status, 0);
    EXPECT_EQ(uniform.values, std::vector<double>(6, 0.0));
}

TEST(ShapeDiameter, ZeroAreaFacesLeaveEveryValueDefined)
{
    // A cube with a sliver triangle of zero area along the edge 6 - 7 between
    // its top and back faces.
    auto m = meshtest::cube();
    m->positions.insert(m->positions.end(), {0.5f, 1.f, 1.f}); // vertex 8, on that edge
    m->polygons[4] = {2, 3, 7, 8, 6};
    m->polygons.push_back({7, 6, 8});
    Model model(*m);
    // The loader drops the sliver; the rest of the cube is still measured.
    ASSERT_EQ(model.chart().nbFaces(), 6u);
    for (double v : sdf::rawShapeDiameter<double>(model.chart(), kAxial, 1, true))
        EXPECT_NEAR(v, 1.0, 1e-5);
    const auto result = sdf::computeShapeDiameter<double>(model.chart(), kDefaultCone, 32, true, 4.0, nullptr);
    ASSERT_EQ(result.status, 0);
    for (double v : result.values)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(ShapeDiameterSmoothing, PassesKeepUniformAndMissingValuesAndLeaveZeroSettingsAlone)
{
    auto grid = meshtest::quadGrid(6);
    Model model(*grid);
    const mesh::Mesh& chart = model.chart();
    const std::size_t n = chart.nbFaces();
    std::vector<double> step(n);
    for (std::size_t k = 0; k < n; ++k)
        step[k] = chart.faces()[k]->centroid().x() < 3.f ? 1.0 : 2.0;
    step[7] = kNaN;

    for (const sdf::SmoothingSettings& none : {sdf::SmoothingSettings{0, 3}, sdf::SmoothingSettings{5, 0}}) {
        std::vector<double> values = step;
        sdf::bilateralSmoothing(none, chart, values, sdf::runOnCaller);
        EXPECT_EQ(values.size(), n);
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_TRUE(values[k] == step[k] || (std::isnan(values[k]) && std::isnan(step[k])));
    }

    std::vector<double> uniform(n, 0.7);
    sdf::bilateralSmoothing(sdf::SmoothingSettings{3, 3}, chart, uniform, sdf::runOnCaller);
    EXPECT_EQ(uniform, std::vector<double>(n, 0.7));

    // Bilateral: the missing value stays missing and the step stays a step
    // (each side stays nearer its own value than the other's).
    std::vector<double> bilateral = step;
    sdf::bilateralSmoothing(sdf::SmoothingSettings{2, 3}, chart, bilateral, sdf::runOnCaller);
    EXPECT_TRUE(std::isnan(bilateral[7]));
    for (std::size_t k = 0; k < n; ++k) {
        if (k != 7) {
            EXPECT_LT(std::abs(bilateral[k] - step[k]), 0.5) << k;
        }
    }

    // One-ring average: the missing face takes its finite neighbours' mean.
    std::vector<double> ring = step;
    sdf::ringAverageSmoothing(sdf::SmoothingSettings{1, 0}, chart, ring, sdf::runOnCaller);
    const mesh::Face& hole = *chart.faces()[7];
    double sum = 0;
    int count = 0;
    for (const mesh::Halfedge* h : hole)
        if (h->opposite())
            sum += step[std::size_t(seam::FaceIndexMap(chart).localIndex(h->opposite()->face()))], ++count;
    EXPECT_DOUBLE_EQ(ring[7], sum / count);
}
