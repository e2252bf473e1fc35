#include "ModelFixture.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/metrics/Distortion.h"
#include "uvsdk/metrics/HeatMethod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using meshtest::InputMesh;
using namespace mesh::metrics;

namespace {

constexpr EnergyType Cf = EnergyType::Conformal, Is = EnergyType::Isometric, Au = EnergyType::Authalic;

// The shared model, with UVs set from the positions.
struct Charts : meshtest::Model {
    using meshtest::Model::Model;

    // UV of each vertex from a function of its position.
    template <typename F>
    void setUVs(F f)
    {
        for (mesh::Vertex* v : chart().vertices()) {
            const Eigen::Vector2f uv = f(*v->position());
            v->setUV(uv.x(), uv.y());
        }
    }
};

InputMesh rightTriangle()
{
    return InputMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
}

} // namespace

TEST(Energies, ValuesAccumulationAndTextForm)
{
    EXPECT_EQ((evaluateEnergy<Au, double>(1, 1)), 2.0);
    EXPECT_EQ((evaluateEnergy<Cf, double>(1, 1)), 2.0);
    EXPECT_EQ((evaluateEnergy<Is, double>(1, 1)), 1.0);
    EXPECT_EQ((evaluateEnergy<Is, float>(1, std::numeric_limits<float>::epsilon())), 8388608.f);
    EXPECT_TRUE(std::isinf(evaluateEnergy<Au, double>(0, std::numeric_limits<double>::epsilon())));
    EXPECT_EQ(toString(static_cast<EnergyType>(3)), nullptr);

    Accumulator<double> a;
    const Statistics<double> empty = makeStatistics(Is, a);
    EXPECT_EQ(empty.min, std::numeric_limits<double>::max());
    EXPECT_TRUE(std::isnan(empty.mean));
    EXPECT_FALSE(empty.isValid());
    for (double x : {1.0, 2.0, 3.0})
        a.add(x);
    const Statistics<double> s = makeStatistics(Cf, a);
    EXPECT_EQ(s.mean, 2.0);
    EXPECT_NEAR(s.variance, 2.0 / 3.0, 1e-15);
    EXPECT_EQ(s.normalized().max, 1.5);
    EXPECT_NEAR(s.normalized().variance, 1.0 / 6.0, 1e-15);

    std::ostringstream text;
    text << Statistics<double>{Is, 1, 2.5, 1.25, 0.1875};
    EXPECT_EQ(text.str(), "[ energy=isometric min=1 max=2.5 mean=1.25 variance=0.1875 ]");
    EXPECT_TRUE((Statistics<float>{Au, 1, 2, 1, std::nanf("")}.isValid()));
    EXPECT_FALSE((Statistics<float>{Au, 1, 2, -1, 0}.isValid()));

    double values[] = {2, 1, 2};
    normalizeEnergies<double, Cf, Is, Au>(values);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 1.0);
    EXPECT_EQ(values[2], 1.0);
}

TEST(Distortion, TriangleEnergiesOfKnownMaps)
{
    InputMesh input = rightTriangle();
    Charts charts(input);
    const mesh::FaceTriangle& triangle = charts.chart().faces()[0]->triangles()[0];
    struct Case {
        const char* what;
        std::function<Eigen::Vector2f(const mesh::Point&)> uv;
        double scale, conformal, isometric, authalic;
    };
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    const Case cases[] = {
        {"rigid copy", [&](const mesh::Point& p) { return Eigen::Vector2f(c * p.x() - s * p.y() + 3, s * p.x() + c * p.y()); }, 1, 2, 1, 2},
        {"enlarged by 2", [](const mesh::Point& p) { return Eigen::Vector2f(2 * p.x(), 2 * p.y()); }, 1, 2, 2, 4.25},
        {"rigid at scale 2", [](const mesh::Point& p) { return Eigen::Vector2f(p.x(), p.y()); }, 2, 2, 2, 4.25},
        {"stretched along u", [](const mesh::Point& p) { return Eigen::Vector2f(2 * p.x(), p.y()); }, 1, 2.5, 2, 2.5},
        {"mirrored stretch", [](const mesh::Point& p) { return Eigen::Vector2f(-2 * p.x(), p.y()); }, 1, 2.5, 2, 2.5},
    };
    for (const Case& k : cases) {
        charts.setUVs(k.uv);
        const auto e = triangleEnergies<double, Cf, Is, Au>(triangle, k.scale);
        EXPECT_NEAR(e[0], k.conformal, 1e-6) << k.what;
        EXPECT_NEAR(e[1], k.isometric, 1e-6) << k.what;
        EXPECT_NEAR(e[2], k.authalic, 1e-6) << k.what;
    }
    // UV collapsed onto a line: the smaller value is clamped to epsilon.
    charts.setUVs([](const mesh::Point& p) { return Eigen::Vector2f(p.x() + 2 * p.y(), 0); });
    EXPECT_EQ((triangleEnergies<float, Is>(triangle, 1.f)[0]), 8388608.f);
    EXPECT_EQ((triangleEnergies<double, Is>(triangle, 1.0)[0]), 4503599627370496.0);
}

TEST(Distortion, ChartStatisticsCountEveryTriangleInListOrder)
{
    auto grid = meshtest::quadGrid(3);
    Charts charts(*grid);
    charts.setUVs([](const mesh::Point& p) { return Eigen::Vector2f(p.x(), p.y()); });
    const auto stats = meshDistortionStatistics<float, Is, Au>(charts.chart(), 1.f);
    EXPECT_EQ(stats[0].energy, Is);
    EXPECT_EQ(stats[1].energy, Au);
    EXPECT_FLOAT_EQ(stats[0].mean, 1.f);
    EXPECT_FLOAT_EQ(stats[1].min, 2.f);
    EXPECT_FLOAT_EQ(stats[1].max, 2.f);
    EXPECT_NEAR(stats[1].variance, 0.f, 1e-6f);

    // Stretch the last column of quads: its six triangles of eighteen.
    charts.setUVs([](const mesh::Point& p) { return Eigen::Vector2f(p.x() < 2.f ? p.x() : 2.f + 2 * (p.x() - 2.f), p.y()); });
    const auto stretched = meshDistortionStatistics<double, Is>(charts.chart(), 1.0);
    EXPECT_NEAR(stretched[0].min, 1.0, 1e-6);
    EXPECT_NEAR(stretched[0].max, 2.0, 1e-6);
    EXPECT_NEAR(stretched[0].mean, (12 * 1.0 + 6 * 2.0) / 18.0, 1e-6);
    EXPECT_TRUE(stretched[0].isValid());
}

TEST(HeatMethod, DistancesOnAFlatGridFollowTheEuclideanDistance)
{
    auto grid = meshtest::quadGrid(20, true);
    Charts charts(*grid);
    const mesh::Mesh& chart = charts.chart();
    mesh::geodesics::HeatMethod<double> heat(chart);
    std::uint32_t centre = 0;
    for (std::uint32_t i = 0; i < chart.nbVertices(); ++i)
        if (*chart.vertices()[i]->position() == mesh::Point(10, 10, 0))
            centre = i;
    std::vector<double> d(chart.nbVertices());
    ASSERT_EQ(heat.computeDistancesFrom(centre, d.data()), 0);
    double worst = 0;
    for (std::uint32_t i = 0; i < chart.nbVertices(); ++i) {
        const double exact = (chart.vertices()[i]->position()->cast<double>() - Eigen::Vector3d(10, 10, 0)).norm();
        if (exact < 3 || exact > 9)
            continue;
        worst = std::max(worst, std::abs(std::abs(d[i] - d[centre]) - exact) / exact);
    }
    EXPECT_LT(worst, 0.1);

    // Several sources solve as independent columns.
    std::vector<double> both(2 * chart.nbVertices()), single(chart.nbVertices());
    ASSERT_EQ(heat.computeHeat({{centre}, {0, 0}}, both.data()), 0);
    ASSERT_EQ(heat.computeHeat({{0}}, single.data()), 0);
    for (std::uint32_t i = 0; i < chart.nbVertices(); ++i)
        EXPECT_NEAR(both[chart.nbVertices() + i], single[i], 1e-12);
}

TEST(HeatMethod, ChartWithoutInteriorVertexReportsFailure)
{
    InputMesh input = rightTriangle();
    Charts charts(input);
    mesh::geodesics::HeatMethod<float> heat(charts.chart());
    std::vector<float> d(3, -1.f);
    EXPECT_EQ(heat.computeDistancesFrom(0, d.data()), -1);

    // A closed torus: every vertex is interior and the blend is plain Neumann.
    auto torus = meshtest::torus(16, 8);
    Charts closed(*torus);
    mesh::geodesics::HeatMethod<double> onTorus(closed.chart());
    std::vector<double> u(closed.chart().nbVertices());
    EXPECT_EQ(onTorus.computeHeat({{3}}, u.data()), 0);
    for (double v : u)
        EXPECT_TRUE(std::isfinite(v));
}
