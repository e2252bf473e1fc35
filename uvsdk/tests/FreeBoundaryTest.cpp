#include "ParameterizationFixtures.h"

#include "uvsdk/param/FreeBoundary.h"
#include "uvsdk/param/Lscm.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fb = parameterize::barycentric_free_boundary;
using paramtest::OneChart;
using UVArray = utilities::stdhelpers::memory::Array<double, 64>;

namespace {

template <typename W, typename D = fb::Domain::Geometry>
std::pair<std::int32_t, std::vector<double>> flatten(mesh::Mesh& chart, double area, double fill = 0.0)
{
    fb::Parameterizer<double, 64, 0, W, D> parameterizer(&chart);
    UVArray uvs(2 * std::uint64_t(chart.nbVertices()));
    std::fill(uvs.begin(), uvs.end(), fill);
    const std::int32_t status = parameterizer.run(area, uvs, parameterize::NoopCallback::instance());
    return {status, std::vector<double>(uvs.begin(), uvs.end())};
}

} // namespace

TEST(FreeBoundary, ConformalWeightsGiveTheLeastSquaresConformalMapOfTheSamePins)
{
    auto hemisphere = paramtest::hemisphere(10, 28);
    OneChart model(*hemisphere);
    mesh::Mesh& chart = model.chart();
    parameterize::FixedVertices<double> pins(chart);
    ASSERT_TRUE(parameterize::pinTwoBoundaryVertices(model.targetArea(), pins));
    std::vector<double> free(2 * std::size_t(chart.nbVertices())), lscm(free.size());
    ASSERT_EQ((fb::solveFreeBoundary<double, fb::Weight::Conformal>(chart, pins, nullptr, free.data())), 0);
    ASSERT_EQ(parameterize::lscm::solveWithPins(chart, pins, lscm.data()), 0);
    double scale = 0.0, difference = 0.0;
    for (std::size_t i = 0; i < free.size(); ++i) {
        scale = std::max(scale, std::abs(lscm[i]));
        difference = std::max(difference, std::abs(free[i] - lscm[i]));
    }
    EXPECT_LT(difference, 1e-9 * scale);
}

TEST(FreeBoundary, EveryWeightLaysDevelopableChartsOutAsTheirDevelopment)
{
    const std::pair<const char*, paramtest::Developable> cases[] = {
        {"tilted plane", paramtest::tiltedPlane()},
        {"folded strip", paramtest::foldedStrip()},
        {"open cone", paramtest::openCone()},
    };
    for (const auto& [name, developable] : cases) {
        SCOPED_TRACE(name);
        OneChart model(*developable.mesh);
        mesh::Mesh& chart = model.chart();
        const std::pair<const char*, std::pair<std::int32_t, std::vector<double>>> runs[] = {
            {"conformal", flatten<fb::Weight::Conformal>(chart, model.targetArea())},
            {"mean value", flatten<fb::Weight::MeanValue>(chart, model.targetArea())},
            {"wachspress", flatten<fb::Weight::Wachspress>(chart, model.targetArea())},
        };
        for (const auto& [weight, run] : runs) {
            SCOPED_TRACE(weight);
            ASSERT_EQ(run.first, 0);
            EXPECT_LT(paramtest::similarityError(chart, run.second.data(), developable), 1e-4);
        }
    }
}

TEST(FreeBoundary, ReSolvingALayoutFromItsOwnUVsGivesItBack)
{
    auto hemisphere = paramtest::hemisphere(8, 20);
    OneChart model(*hemisphere);
    mesh::Mesh& chart = model.chart();
    const auto first = flatten<fb::Weight::Conformal>(chart, 1.0);
    ASSERT_EQ(first.first, 0);
    chart.setVertexUVs(first.second.data());
    // A planar layout is conformal to itself: pinned where it already is (its
    // own area as target), every weight gives it back.
    const double area = chart.uvArea(first.second.data());
    const std::pair<const char*, std::pair<std::int32_t, std::vector<double>>> runs[] = {
        {"conformal", flatten<fb::Weight::Conformal, fb::Domain::Parameterization>(chart, area)},
        {"mean value", flatten<fb::Weight::MeanValue, fb::Domain::Parameterization>(chart, area)},
        {"wachspress", flatten<fb::Weight::Wachspress, fb::Domain::Parameterization>(chart, area)},
    };
    for (const auto& [weight, again] : runs) {
        SCOPED_TRACE(weight);
        ASSERT_EQ(again.first, 0);
        double worst = 0.0;
        for (std::size_t i = 0; i < first.second.size(); ++i)
            worst = std::max(worst, std::abs(again.second[i] - first.second[i]));
        EXPECT_LT(worst, 1e-4);
    }
}

TEST(FreeBoundary, RefusedChartsLeaveTheArrayAsItWas)
{
    auto cube = meshtest::cube();
    OneChart closed(*cube);
    const auto refused = flatten<fb::Weight::MeanValue>(closed.chart(), 1.0, 7.0);
    EXPECT_EQ(refused.first, -1);
    EXPECT_TRUE(std::all_of(refused.second.begin(), refused.second.end(), [](double v) { return v == 7.0; }));

    // Re-solving needs UVs on every vertex.
    auto hemisphere = paramtest::hemisphere(3, 8);
    OneChart fresh(*hemisphere);
    const auto noUVs = flatten<fb::Weight::Conformal, fb::Domain::Parameterization>(fresh.chart(), 1.0, 7.0);
    EXPECT_EQ(noUVs.first, -1);
    EXPECT_TRUE(std::all_of(noUVs.second.begin(), noUVs.second.end(), [](double v) { return v == 7.0; }));
}
