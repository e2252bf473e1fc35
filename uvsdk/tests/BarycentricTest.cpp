#include "ParameterizationFixtures.h"

#include "uvsdk/param/Barycentric.h"
#include "uvsdk/param/BarycentricWeights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <tuple>

namespace bary = parameterize::barycentric;
using paramtest::OneChart;

namespace {

using Entry = std::tuple<int, int, double>;

// The triplets and right-hand side one triangle stamps, in stamp order.
template <typename W>
std::pair<std::vector<Entry>, Eigen::MatrixX2d> stampOne(std::array<Eigen::Vector2d, 3> corners,
                                                         std::array<std::int32_t, 3> index,
                                                         std::array<Eigen::Vector2d, 3> fixedUV, int nbFree)
{
    using Policy = bary::WeightPolicy<double, W>;
    std::vector<Eigen::Triplet<double, int>> triplets;
    Eigen::Matrix<double, Eigen::Dynamic, 2> rhs = Eigen::MatrixX2d::Zero(nbFree, 2);
    bary::TriangleStamp<double> stamp;
    stamp.index = index;
    stamp.fixedUV = fixedUV;
    stamp.triplets = &triplets;
    stamp.rhs = &rhs;
    Policy::stamp(Policy::terms(corners), stamp);
    std::vector<Entry> entries;
    for (const auto& t : triplets)
        entries.emplace_back(t.row(), t.col(), t.value());
    return {entries, rhs};
}

void expectEntries(const std::vector<Entry>& actual, const std::vector<Entry>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(std::get<0>(actual[k]), std::get<0>(expected[k])) << k;
        EXPECT_EQ(std::get<1>(actual[k]), std::get<1>(expected[k])) << k;
        EXPECT_NEAR(std::get<2>(actual[k]), std::get<2>(expected[k]), 1e-12) << k;
    }
}

template <typename W, typename B = bary::Boundary::Circle, typename T = double>
std::pair<std::int32_t, std::vector<T>> embed(mesh::Mesh& chart, T area)
{
    bary::Parameterizer<T, 64, 0, W, B> parameterizer(&chart);
    utilities::stdhelpers::memory::Array<T, 64> uvs(2 * std::uint64_t(chart.nbVertices()));
    const std::int32_t status = parameterizer.run(area, uvs, parameterize::NoopCallback::instance());
    return {status, std::vector<T>(uvs.begin(), uvs.end())};
}

} // namespace

TEST(BarycentricWeights, EachPolicyStampsItsWeightsInCornerOrder)
{
    const Eigen::Vector2d none(std::nan(""), std::nan(""));
    const double r2 = std::numbers::sqrt2;
    {
        SCOPED_TRACE("Tutte: diagonal, then next and previous, lower half only");
        const auto [entries, rhs] = stampOne<bary::Weight::Tutte>({}, {5, 3, 7}, {none, none, none}, 8);
        expectEntries(entries, {{5, 5, 2}, {5, 3, -1}, {3, 3, 2}, {7, 7, 2}, {7, 5, -1}, {7, 3, -1}});
    }
    {
        SCOPED_TRACE("mean value of a right isosceles triangle");
        const auto [entries, rhs] = stampOne<bary::Weight::MeanValue>(
            {Eigen::Vector2d(0, 0), Eigen::Vector2d(1, 0), Eigen::Vector2d(0, 1)}, {0, 1, 2}, {none, none, none}, 3);
        expectEntries(entries, {{0, 0, 2}, {0, 1, -1}, {0, 2, -1}, {1, 1, 1 / r2}, {1, 2, -(1 - 1 / r2)},
                                {1, 0, -(r2 - 1)}, {2, 2, 1 / r2}, {2, 0, -(r2 - 1)}, {2, 1, -(1 - 1 / r2)}});
    }
    {
        SCOPED_TRACE("Wachspress with a fixed corner at (2, 3)");
        const auto [entries, rhs] = stampOne<bary::Weight::Wachspress>(
            {Eigen::Vector2d(0, 0), Eigen::Vector2d(1, 0), Eigen::Vector2d(0, 1)}, {-1, 0, 1},
            {Eigen::Vector2d(2, 3), none, none}, 2);
        expectEntries(entries, {{0, 0, 1.5}, {0, 1, -0.5}, {1, 1, 1.5}, {1, 0, -0.5}});
        EXPECT_TRUE(rhs.isApprox((Eigen::MatrixX2d(2, 2) << 2, 3, 2, 3).finished()));
    }
    {
        SCOPED_TRACE("discrete harmonic with an obtuse corner");
        const auto [entries, rhs] = stampOne<bary::Weight::DiscreteHarmonicCoordinates>(
            {Eigen::Vector2d(0, 0), Eigen::Vector2d(1, 0), Eigen::Vector2d(-1, 0.5)}, {0, 1, 2}, {none, none, none}, 3);
        expectEntries(entries, {{0, 0, 8.5}, {0, 1, -4.5}, {0, 2, -4}, {1, 1, 2.5}, {1, 2, 2}, {1, 0, -4.5},
                                {2, 2, 2}, {2, 0, -4}, {2, 1, 2}});
    }
    {
        SCOPED_TRACE("bi-harmonic from edge lengths and Heron's area");
        const auto [entries, rhs] = stampOne<bary::Weight::BiHarmonic>(
            {Eigen::Vector2d(0, 0), Eigen::Vector2d(4, 0), Eigen::Vector2d(1, 1)}, {0, 1, 2}, {none, none, none}, 3);
        expectEntries(entries, {{0, 0, 10}, {1, 1, 2}, {1, 0, 2}, {2, 2, 16}, {2, 0, -12}, {2, 1, -4}});
    }
}

TEST(BarycentricEmbedding, PinsTheLongestLoopOnTheShapeOfTheTargetArea)
{
    auto hemisphere = paramtest::hemisphere(6, 16);
    OneChart model(*hemisphere);
    mesh::Mesh& chart = model.chart();
    const double area = 2.0;
    for (const bary::BoundaryShape shape : {bary::BoundaryShape::Circle, bary::BoundaryShape::Square}) {
        const auto fixed = bary::fixBoundary<double>(chart, area, shape);
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->nbFixedVertices(), 16u);
        const mesh::BoundaryLoop& loop = chart.boundaries().front();
        const Eigen::Vector2d start = fixed->fixedUV(loop.back()->vertex());
        if (shape == bary::BoundaryShape::Circle) {
            const double radius = std::sqrt(area / std::numbers::pi);
            EXPECT_NEAR(start.x(), radius, 1e-12);
            for (const auto& entry : fixed->entries())
                EXPECT_NEAR(entry.uv.norm(), radius, 1e-12);
        } else {
            const double h = std::sqrt(area) / 2;
            EXPECT_NEAR(start.x(), -h, 1e-12);
            EXPECT_NEAR(start.y(), -h, 1e-12);
            for (const auto& entry : fixed->entries())
                EXPECT_NEAR(entry.uv.cwiseAbs().maxCoeff(), h, 1e-12);
        }
    }
}

TEST(BarycentricEmbedding, EveryWeightAndShapeEmbedsACurvedDiskWithoutFlips)
{
    auto hemisphere = paramtest::hemisphere(8, 24);
    OneChart model(*hemisphere);
    mesh::Mesh& chart = model.chart();
    const std::vector<std::pair<const char*, std::pair<std::int32_t, std::vector<double>>>> runs = {
        {"tutte circle", embed<bary::Weight::Tutte>(chart, 1.0)},
        {"tutte square", embed<bary::Weight::Tutte, bary::Boundary::Square>(chart, 1.0)},
        {"mean value", embed<bary::Weight::MeanValue>(chart, 1.0)},
        {"wachspress", embed<bary::Weight::Wachspress>(chart, 1.0)},
        {"discrete harmonic", embed<bary::Weight::DiscreteHarmonicCoordinates>(chart, 1.0)},
        {"bi-harmonic square", embed<bary::Weight::BiHarmonic, bary::Boundary::Square>(chart, 1.0)},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run.first, 0);
        EXPECT_EQ(chart.nbFlippedUVTriangles(run.second.data()), 0u);
        // The outline encloses the target area; every vertex lies inside it.
        EXPECT_NEAR(chart.uvArea(run.second.data()), 1.0, 0.05);
    }
    const auto single = embed<bary::Weight::MeanValue, bary::Boundary::Circle, float>(chart, 1.0f);
    ASSERT_EQ(single.first, 0);
    const auto twice = embed<bary::Weight::MeanValue>(chart, 1.0);
    for (std::size_t i = 0; i < twice.second.size(); ++i)
        EXPECT_NEAR(single.second[i], twice.second[i], 1e-4);
}

TEST(BarycentricEmbedding, MeanValueAndCotangentWeightsReproduceAPlanarChartFromItsOwnBoundary)
{
    const paramtest::Developable grid = paramtest::flatGrid(6, 5, 3.0, 2.0, 0.35);
    OneChart model(*grid.mesh);
    mesh::Mesh& chart = model.chart();
    parameterize::FixedVertices<double> boundary(chart);
    for (const mesh::Halfedge* h : chart.boundaries().front()) {
        const mesh::Point& p = *h->vertex()->position();
        boundary.fix(h->vertex(), {p.x(), p.y()});
    }
    const auto worst = [&](auto solve) {
        std::vector<double> uvs(2 * std::size_t(chart.nbVertices()), 0.0);
        EXPECT_EQ(solve(uvs.data()), 0);
        double error = 0.0;
        for (std::size_t i = 0; i < chart.vertices().size(); ++i) {
            const mesh::Point& p = *chart.vertices()[i]->position();
            error = std::max(error, std::hypot(uvs[2 * i] - p.x(), uvs[2 * i + 1] - p.y()));
        }
        return error;
    };
    using namespace bary::Weight;
    EXPECT_LT(worst([&](double* u) { return bary::solveInterior<double, MeanValue>(chart, boundary, u); }), 1e-6);
    EXPECT_LT(worst([&](double* u) { return bary::solveInterior<double, DiscreteHarmonicCoordinates>(chart, boundary, u); }), 1e-6);
    EXPECT_LT(worst([&](double* u) { return bary::solveInterior<double, BiHarmonic>(chart, boundary, u); }), 1e-6);
    EXPECT_GT(worst([&](double* u) { return bary::solveInterior<double, Tutte>(chart, boundary, u); }), 1e-3)
        << "uniform weights do not reproduce a jittered grid";
}

TEST(BarycentricEmbedding, ClosedChartsAndFailedSolvesLeaveTheArrayUnchanged)
{
    auto sphere = meshtest::cube();
    OneChart closed(*sphere);
    const auto refused = embed<bary::Weight::Tutte>(closed.chart(), 1.0);
    EXPECT_EQ(refused.first, -1);

    // A negative target area puts the outline at NaN: the solution is not
    // finite and the run gives up without writing.
    auto hemisphere = paramtest::hemisphere(4, 12);
    OneChart model(*hemisphere);
    mesh::Mesh& chart = model.chart();
    bary::Parameterizer<double, 64, 0, bary::Weight::MeanValue> parameterizer(&chart);
    utilities::stdhelpers::memory::Array<double, 64> uvs(2 * std::uint64_t(chart.nbVertices()));
    std::fill(uvs.begin(), uvs.end(), 42.0);
    const std::vector<double> before(uvs.begin(), uvs.end());
    EXPECT_EQ(parameterizer.run(-1.0, uvs, parameterize::NoopCallback::instance()), -1);
    EXPECT_EQ(std::memcmp(before.data(), uvs.data(), before.size() * sizeof(double)), 0);
}

TEST(BoundaryPinning, PinsTheHalfWayVertexOfTheLoopWithMostHalfedges)
{
    for (const std::uint32_t n : {3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(n);
        meshtest::InputMesh polygon;
        std::vector<std::uint32_t> corners;
        for (std::uint32_t k = 0; k < n; ++k) {
            const double a = 2 * std::numbers::pi * k / n;
            polygon.positions.insert(polygon.positions.end(), {float(std::cos(a)), float(std::sin(a)), 0.f});
            corners.push_back(k);
        }
        polygon.polygons.push_back(corners);
        OneChart model(polygon);
        mesh::Mesh& chart = model.chart();
        const mesh::BoundaryLoop& loop = chart.boundaries().front();
        const parameterize::BoundaryPair pair = parameterize::pickBoundaryVertexPair(chart);
        EXPECT_EQ(pair.first, loop.front()->vertex());
        EXPECT_EQ(pair.second, (*std::next(loop.begin(), n / 2))->vertex());

        parameterize::FixedVertices<double> geometry(chart);
        ASSERT_TRUE(bary::pinTwoBoundaryVertices(4.0 * chart.area(), geometry));
        const double d = (*pair.second->position() - *pair.first->position()).norm();
        EXPECT_NEAR(geometry.fixedUV(pair.first).x(), -d, 1e-6);
        EXPECT_NEAR(geometry.fixedUV(pair.second).x(), d, 1e-6);

        // From UVs: four times the UV area doubles the pair's distance about
        // its midpoint.
        std::vector<double> uvs;
        for (const mesh::Vertex* v : chart.vertices())
            uvs.insert(uvs.end(), {2.0 * v->position()->x() + 1.0, 2.0 * v->position()->y()});
        parameterize::FixedVertices<double> fromUVs(chart);
        ASSERT_TRUE(bary::pinTwoBoundaryVertices(4.0 * chart.uvArea(uvs.data()), fromUVs, uvs.data()));
        const Eigen::Vector2d a(uvs[2 * chart.vertexIndex(pair.first)], uvs[2 * chart.vertexIndex(pair.first) + 1]);
        const Eigen::Vector2d b(uvs[2 * chart.vertexIndex(pair.second)], uvs[2 * chart.vertexIndex(pair.second) + 1]);
        EXPECT_TRUE(fromUVs.fixedUV(pair.first).isApprox((a + b) / 2 - (b - a), 1e-12));
        EXPECT_TRUE(fromUVs.fixedUV(pair.second).isApprox((a + b) / 2 + (b - a), 1e-12));
    }
}
