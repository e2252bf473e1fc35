#include "ParameterizationFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/param/Arap.h"
#include "uvsdk/param/Asap.h"
#include "uvsdk/param/Barycentric.h"
#include "uvsdk/param/ChartRun.h"
#include "uvsdk/param/FaceProjection.h"
#include "uvsdk/param/FixedVertices.h"
#include "uvsdk/param/LabfAngleData.h"
#include "uvsdk/param/LinearAbf.h"
#include "uvsdk/param/LogarithmicMap.h"
#include "uvsdk/param/Lscm.h"
#include "uvsdk/param/PlanarProjection.h"
#include "uvsdk/param/SparseSystem.h"
#include "uvsdk/param/EigenvectorConformalMap.h"
#include "uvsdk/util/ThreadPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>

using paramtest::OneChart;
using UVArray = utilities::stdhelpers::memory::Array<double, 64>;
using Factory = std::function<std::unique_ptr<parameterize::Parameterizer<double, 64, 0>>(mesh::Mesh*)>;

namespace {

struct Method {
    const char* name;
    Factory make;
    bool injective; // promises no flipped triangle on a disk
};

template <typename P>
Factory factory(unsigned iterations = 0)
{
    return [iterations](mesh::Mesh* chart) -> std::unique_ptr<parameterize::Parameterizer<double, 64, 0>> {
        auto p = std::make_unique<P>(chart);
        if (iterations)
            p->setAttribute("iterations-cap", iterations);
        return p;
    };
}

std::vector<Method> methods()
{
    using namespace parameterize;
    return {
        {"scm", factory<scm::Parameterizer<double, 64, 0>>(), false},
        {"lscm", factory<lscm::Parameterizer<double, 64, 0>>(), false},
        {"asap", factory<asap::Parameterizer<double, 64, 0>>(), false},
        {"labf", factory<linear_abf::Parameterizer<double, 64, 0>>(), false},
        {"arap", factory<arap::Parameterizer<double, 64, 0, arap::Mode::Regular>>(2000), false},
        {"arap-hybrid", factory<arap::Parameterizer<double, 64, 0, arap::Mode::Hybrid>>(2000), false},
    };
}

// Runs and checks the common contract: status 0 and finite values.
std::vector<double> runOn(const Method& method, OneChart& model)
{
    mesh::Mesh& chart = model.chart();
    auto p = method.make(&chart);
    UVArray uvs(2 * std::uint64_t(chart.nbVertices()));
    EXPECT_EQ(p->run(model.targetArea(), uvs, parameterize::NoopCallback::instance()), 0) << method.name;
    std::vector<double> out(uvs.begin(), uvs.end());
    for (double v : out)
        EXPECT_TRUE(std::isfinite(v)) << method.name;
    return out;
}

} // namespace

class EveryParameterizer : public testing::TestWithParam<Method> {};

TEST_P(EveryParameterizer, FlattensDevelopableChartsToASimilarityOfTheirDevelopment)
{
    const std::pair<const char*, paramtest::Developable> cases[] = {
        {"tilted plane", paramtest::tiltedPlane()},
        {"folded strip", paramtest::foldedStrip()},
        {"open cone", paramtest::openCone()},
    };
    for (const auto& [name, developable] : cases) {
        SCOPED_TRACE(name);
        OneChart model(*developable.mesh);
        ASSERT_EQ(model.manager.chartEngines()[0]->nbCharts(), 1u);
        const std::vector<double> uvs = runOn(GetParam(), model);
        EXPECT_LT(paramtest::similarityError(model.chart(), uvs.data(), developable), 1e-4)
            << GetParam().name << " on " << name;
        EXPECT_EQ(model.chart().nbFlippedUVTriangles(uvs.data()), 0u) << GetParam().name << " on " << name;
    }
}

TEST_P(EveryParameterizer, KeepsACurvedDiskFreeOfFlippedTriangles)
{
    auto dome = paramtest::hemisphere();
    OneChart model(*dome);
    const std::vector<double> uvs = runOn(GetParam(), model);
    EXPECT_EQ(model.chart().nbFlippedUVTriangles(uvs.data()), 0u) << GetParam().name;
}

TEST_P(EveryParameterizer, RefusesAClosedChartAndLeavesTheArrayAlone)
{
    auto closed = meshtest::torus(8, 6);
    OneChart model(*closed);
    mesh::Mesh& chart = model.chart();
    auto p = GetParam().make(&chart);
    UVArray uvs(2 * std::uint64_t(chart.nbVertices()));
    std::fill(uvs.begin(), uvs.end(), 42.0);
    EXPECT_EQ(p->run(model.targetArea(), uvs, parameterize::NoopCallback::instance()), -1);
    EXPECT_TRUE(std::all_of(uvs.begin(), uvs.end(), [](double v) { return v == 42.0; }));
}

INSTANTIATE_TEST_SUITE_P(Parameterizers, EveryParameterizer, testing::ValuesIn(methods()),
                         [](const testing::TestParamInfo<Method>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(Parameterizer, TutteEmbeddingOfACurvedDiskIsInjectiveAndCoversTheTargetArea)
{
    auto dome = paramtest::hemisphere();
    OneChart model(*dome);
    parameterize::barycentric::Parameterizer<double, 64, 0> tutte(&model.chart());
    UVArray uvs(2 * std::uint64_t(model.chart().nbVertices()));
    ASSERT_EQ(tutte.run(2.0, uvs, parameterize::NoopCallback::instance()), 0);
    EXPECT_EQ(model.chart().nbFlippedUVTriangles(uvs.data()), 0u);
    // The polygon inscribed in the circle of area 2 covers a little less.
    EXPECT_NEAR(model.chart().uvArea(uvs.data()), 2.0, 0.05);
}

TEST(Parameterizer, PlanarProjectionReproducesAPlanarChartAndNothingElse)
{
    auto plane = paramtest::tiltedPlane();
    OneChart model(*plane.mesh);
    parameterize::planar_projection::Parameterizer<double, 64, 0> projection(&model.chart());
    UVArray uvs(2 * std::uint64_t(model.chart().nbVertices()));
    ASSERT_EQ(projection.run(0.0, uvs, parameterize::NoopCallback::instance()), 0);
    EXPECT_LT(paramtest::similarityError(model.chart(), uvs.data(), plane), 1e-5);
    double squares = 0.0;
    for (std::size_t i = 0; i < model.chart().nbVertices(); ++i)
        squares += uvs[2 * i] * uvs[2 * i];
    EXPECT_NEAR(squares, 1.0, 1e-9);
}

template <template <typename, std::size_t, int> class P>
void expectFloatAndFamilyTagInstancesAgree(const char* name)
{
    auto strip = paramtest::foldedStrip();
    OneChart model(*strip.mesh);
    mesh::Mesh& chart = model.chart();
    const std::uint64_t n = 2 * std::uint64_t(chart.nbVertices());
    P<double, 64, 0> d0(&chart);
    P<double, 64, 3> d3(&chart);
    P<float, 64, 2> f2(&chart);
    UVArray a(n), b(n);
    utilities::stdhelpers::memory::Array<float, 64> f(n);
    ASSERT_EQ(d0.run(1.0, a, parameterize::NoopCallback::instance()), 0) << name;
    ASSERT_EQ(d3.run(1.0, b, parameterize::NoopCallback::instance()), 0) << name;
    ASSERT_EQ(f2.run(1.f, f, parameterize::NoopCallback::instance()), 0) << name;
    for (std::uint64_t i = 0; i < n; ++i) {
        EXPECT_EQ(a[i], b[i]) << name;
        EXPECT_NEAR(a[i], f[i], 1e-3) << name;
    }
}

TEST(Parameterizer, FloatAndFamilyTagInstancesAgree)
{
    expectFloatAndFamilyTagInstancesAgree<parameterize::lscm::Parameterizer>("lscm");
    expectFloatAndFamilyTagInstancesAgree<parameterize::linear_abf::Parameterizer>("labf");
}

TEST(Parameterizer, ArapExposesItsAttributesByMode)
{
    auto dome = paramtest::hemisphere(3, 8);
    OneChart model(*dome);
    using namespace parameterize::arap;
    Parameterizer<double, 64, 0, Mode::Regular> regular(&model.chart());
    Parameterizer<double, 64, 0, Mode::Hybrid> hybrid(&model.chart());
    unsigned cap = 0;
    float lambda = 0.f;
    EXPECT_TRUE(regular.getAttribute("iterations-cap", &cap));
    EXPECT_EQ(cap, 20u);
    EXPECT_FALSE(regular.setAttribute("hybrid-mode-lambda", 0.5f));
    EXPECT_TRUE(hybrid.getAttribute("hybrid-mode-lambda", &lambda));
    EXPECT_EQ(lambda, 1.f);
    EXPECT_TRUE(hybrid.setAttribute("hybrid-mode-lambda", 0.5f));
    EXPECT_TRUE(hybrid.getAttribute("hybrid-mode-lambda", &lambda));
    EXPECT_EQ(lambda, 0.5f);

    // A cap of 0 leaves Tutte's embedding.
    regular.setAttribute("iterations-cap", 0u);
    parameterize::barycentric::Parameterizer<double, 64, 0> tutte(&model.chart());
    UVArray a(2 * std::uint64_t(model.chart().nbVertices())), b(a.size());
    ASSERT_EQ(regular.run(1.0, a, parameterize::NoopCallback::instance()), 0);
    ASSERT_EQ(tutte.run(1.0, b, parameterize::NoopCallback::instance()), 0);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
}

TEST(Parameterizer, LogarithmicMapRadiusGrowsWithGeodesicDistance)
{
    auto dome = paramtest::hemisphere();
    OneChart model(*dome);
    const mesh::Mesh& chart = model.chart();
    // The pole is input vertex 0; the geodesic distance from it is the
    // polar angle, which the ring index gives.
    const mesh::Vertex* pole = nullptr;
    for (const mesh::Vertex* v : chart.vertices())
        if (v->position()->z() == 1.f)
            pole = v;
    ASSERT_NE(pole, nullptr);
    using namespace parameterize::logarithmic_map_auto;
    const Frame<double> frame = orthonormalFrame<double>(vertexNormal<double>(*pole));
    std::vector<double> uvs(2 * chart.nbVertices());
    ASSERT_EQ(logarithmicMap<double>(chart, pole, frame, 1.0, uvs.data()), 0);
    double previousRing = -1.0, previousRadius = -1.0;
    std::vector<std::pair<double, double>> byPolarAngle;
    for (std::size_t i = 0; i < chart.nbVertices(); ++i) {
        const double polar = std::acos(std::clamp(double(chart.vertices()[i]->position()->z()), -1.0, 1.0));
        byPolarAngle.emplace_back(polar, std::hypot(uvs[2 * i], uvs[2 * i + 1]));
    }
    std::sort(byPolarAngle.begin(), byPolarAngle.end());
    EXPECT_NEAR(byPolarAngle.front().second, 0.0, 1e-12);
    for (const auto& [polar, radius] : byPolarAngle) {
        if (polar > previousRing + 1e-3) {
            EXPECT_GT(radius, previousRadius) << "at polar angle " << polar;
            previousRing = polar;
        }
        previousRadius = std::max(previousRadius, radius * 0.999);
        // Within 15% of the true geodesic distance away from the pole.
        if (polar > 0.3) {
            EXPECT_NEAR(radius / polar, 1.0, 0.15);
        }
    }
}

TEST(Parameterizer, FixedVerticesScatterFreeValuesAroundThePins)
{
    auto grid = meshtest::quadGrid(2, true);
    OneChart model(*grid);
    const mesh::Mesh& chart = model.chart();
    parameterize::FixedVertices<double> fixed(chart);
    fixed.fix(chart.vertices()[4], {40.0, 41.0});
    fixed.fix(chart.vertices()[1], {10.0, 11.0});
    ASSERT_EQ(fixed.nbFreeVertices(), 7u);
    EXPECT_EQ(fixed.freeIndex(chart.vertices()[5]), 3u);
    std::vector<double> uvs(18);
    for (int k = 0; k < 7; ++k) {
        uvs[2 * k] = 100.0 + k;
        uvs[2 * k + 1] = 200.0 + k;
    }
    fixed.scatter(uvs.data());
    const std::vector<double> expected = {100, 200, 10, 11, 101, 201, 102, 202, 40, 41, 103, 203, 104, 204, 105, 205,
                                          106, 206};
    EXPECT_EQ(uvs, expected);
}

TEST(Parameterizer, AlignedArrayCapacityIsAPowerOfTwoOfAtLeastFour)
{
    using A = utilities::stdhelpers::memory::Array<double, 64>;
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 4}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16},
                                                             {1024, 1024}, {1025, 2048}};
    for (const auto& [size, capacity] : cases)
        EXPECT_EQ(A::capacityFor(size), capacity) << size;
    A a(9);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % 64, 0u);
}

TEST(Parameterizer, WorkerPoolRunsAndReportsAFailingTask)
{
    utilities::thread::ThreadPool pool(0);
    EXPECT_GE(pool.nbThreads(), 1u);
    EXPECT_THROW(utilities::thread::parallelFor(pool, 100, 1,
                                                [](std::uint64_t begin, std::uint64_t, std::size_t) {
                                                    if (begin == 0)
                                                        throw std::runtime_error("task failed");
                                                }),
                 std::runtime_error);
}

namespace {

// One triangle with the given corner angles (degrees) at corners 0, 1, 2.
std::unique_ptr<meshtest::InputMesh> triangleWithAngles(double a0, double a1)
{
    const double r0 = a0 * std::numbers::pi / 180.0, r1 = a1 * std::numbers::pi / 180.0;
    // Corner 0 at the origin, corner 1 on the x axis; corner 2 by the sine rule.
    const double side02 = std::sin(r1) / std::sin(r0 + r1);
    auto m = std::make_unique<meshtest::InputMesh>();
    m->positions = {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, float(side02 * std::cos(r0)), float(side02 * std::sin(r0)), 0.f};
    m->polygons = {{0, 1, 2}};
    return m;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

TEST(LinearAbf, TargetAnglesClampTinyCornersAndKeepTheTriangleSum)
{
    struct Case {
        double a0, a1;
        std::array<double, 3> expected;
    };
    const Case cases[] = {
        {1.0, 60.0, {2.5, 60.0 / 179.0 * 177.5, 180.0 - 2.5 - 60.0 / 179.0 * 177.5}},
        {1.0, 2.0, {2.5, 2.5, 175.0}},
        {40.0, 60.0, {40.0, 60.0, 80.0}},
    };
    for (const Case& c : cases) {
        auto triangle = triangleWithAngles(c.a0, c.a1);
        OneChart model(*triangle);
        const parameterize::linear_abf::AngleData<double> data(model.chart());
        EXPECT_EQ(data.nbInteriorVertices(), 0u);
        EXPECT_EQ(data.nbInteriorCorners(), 0u);
        // The chart may start the triangle at another corner: match by value.
        std::array<double, 3> got{};
        for (int k = 0; k < 3; ++k)
            got[k] = degrees(data.targetAngles()[k]);
        std::array<double, 3> want = c.expected;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 1e-4) << c.a0 << " " << c.a1;
    }
}

TEST(LinearAbf, OpensAPositivelyCurvedVertexToAFlatWheel)
{
    // Five corners of 60 degrees around the apex of a pyramid.
    auto m = std::make_unique<meshtest::InputMesh>();
    // Unit edges: the rim is a regular pentagon of side 1.
    const double r = 0.5 / std::sin(std::numbers::pi / 5.0);
    m->positions = {0.f, 0.f, float(std::sqrt(1.0 - r * r))};
    for (int k = 0; k < 5; ++k) {
        const double t = 2.0 * std::numbers::pi * k / 5.0;
        m->positions.insert(m->positions.end(), {float(r * std::cos(t)), float(r * std::sin(t)), 0.f});
    }
    for (std::uint32_t k = 0; k < 5; ++k)
        m->polygons.push_back({0, 1 + k, 1 + (k + 1) % 5});
    OneChart model(*m);
    const parameterize::linear_abf::AngleData<double> data(model.chart());
    ASSERT_EQ(data.nbInteriorVertices(), 1u);
    EXPECT_EQ(data.nbInteriorCorners(), 5u);
    const mesh::Vertex* apex = nullptr;
    for (const mesh::Vertex* v : model.chart().vertices())
        if (v->position()->z() > 0.5f)
            apex = v;
    ASSERT_NE(apex, nullptr);
    EXPECT_EQ(data.interiorIndex(apex), 0u);
    EXPECT_EQ(data.interiorIndex(model.chart().vertices()[apex == model.chart().vertices()[0] ? 1 : 0]),
              parameterize::linear_abf::AngleData<double>::kNotInterior);
    int apexCorners = 0;
    std::uint32_t t = 0;
    for (const mesh::Face* face : model.chart().faces())
        for (const mesh::FaceTriangle& tri : face->triangles()) {
            for (int c = 0; c < 3; ++c)
                if (tri.corners[c]->vertex() == apex) {
                    EXPECT_NEAR(degrees(data.targetAngles()[3 * t + c]), 72.0, 1e-4);
                    ++apexCorners;
                }
            ++t;
        }
    EXPECT_EQ(apexCorners, 5);

    // Flattened, the pyramid becomes a regular pentagon fan: the apex keeps
    // its 72 degrees and the rim corners give up the excess.
    parameterize::linear_abf::Parameterizer<double, 64, 0> labf(&model.chart());
    const auto angles = labf.solveAngles();
    ASSERT_TRUE(angles.has_value());
    t = 0;
    for (const mesh::Face* face : model.chart().faces())
        for (const mesh::FaceTriangle& tri : face->triangles()) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(degrees((*angles)[3 * t + c]), tri.corners[c]->vertex() == apex ? 72.0 : 54.0, 1e-4);
            ++t;
        }
}

TEST(LinearAbf, PinsTheFirstEdgeAndHandsOverTheTargetScale)
{
    auto strip = paramtest::foldedStrip();
    OneChart model(*strip.mesh);
    mesh::Mesh& chart = model.chart();
    parameterize::linear_abf::Parameterizer<double, 64, 0> labf(&chart);
    UVArray uvs(2 * std::uint64_t(chart.nbVertices()));
    const double target = 4.0 * chart.area();
    ASSERT_EQ(labf.run(target, uvs, parameterize::NoopCallback::instance()), 0);
    const mesh::FaceTriangle& first = chart.faces().front()->triangles().front();
    const mesh::Vertex* a = first.corners[0]->vertex();
    const mesh::Vertex* b = first.corners[1]->vertex();
    const double d = double((*b->position() - *a->position()).norm());
    const std::uint32_t ia = chart.vertexIndex(a), ib = chart.vertexIndex(b);
    EXPECT_EQ(uvs[2 * ia], -d);
    EXPECT_EQ(uvs[2 * ia + 1], 0.0);
    EXPECT_EQ(uvs[2 * ib], d);
    EXPECT_EQ(uvs[2 * ib + 1], 0.0);
    // A development, so the area follows the pinned edge's scale of 2.
    EXPECT_NEAR(chart.uvArea(uvs.data()), target, 1e-6 * target);
    EXPECT_GT(chart.signedUVArea(uvs.data()), 0.0);
}

TEST(LinearAbf, TrianglesWithoutInteriorVerticesOnlyCloseTheirAngleSums)
{
    auto triangle = triangleWithAngles(1.0, 2.0);
    OneChart model(*triangle);
    parameterize::linear_abf::Parameterizer<double, 64, 0> labf(&model.chart());
    const parameterize::linear_abf::AngleData<double> data(model.chart());
    const auto angles = labf.solveAngles();
    ASSERT_TRUE(angles.has_value());
    // The clamped targets already sum to pi: nothing to correct.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((*angles)[k], data.targetAngles()[k], 1e-12);
    UVArray uvs(6);
    ASSERT_EQ(labf.run(1.0, uvs, parameterize::NoopCallback::instance()), 0);
    EXPECT_EQ(model.chart().nbFlippedUVTriangles(uvs.data()), 0u);
}

TEST(ArapFit, HybridFitOfARotatedTriangleIsThatRotationForEveryLambda)
{
    using namespace parameterize::arap;
    using V = Eigen::Vector2d;
    // A small triangle (lambda far above its area gives the cubic three real
    // roots) and a large one, each turned by 0.6 rad and moved.
    for (const double size : {0.05, 3.0}) {
        const std::array<V, 3> rest = {V(0, 0), V(size, 0), V(0.3 * size, 0.8 * size)};
        const CotangentTriangle<double, Mode::Hybrid> hybrid(rest);
        const CotangentTriangle<double, Mode::Regular> regular(rest);
        const Eigen::Matrix2d turn = Eigen::Rotation2Dd(0.6).toRotationMatrix();
        const V shift(2.0, -1.0);
        for (const double lambda : {0.0, 1.0, 100.0}) {
            const Eigen::Matrix2d l =
                hybrid.fit(turn * rest[0] + shift, turn * rest[1] + shift, turn * rest[2] + shift, lambda);
            EXPECT_TRUE(l.isApprox(turn, 1e-9)) << "size " << size << " lambda " << lambda << "\n" << l;
        }
        const Eigen::Matrix2d l = regular.fit(turn * rest[0] + shift, turn * rest[1] + shift, turn * rest[2] + shift, 0.0);
        EXPECT_TRUE(l.isApprox(turn, 1e-9)) << l;
    }
}

TEST(NormalMatrix, LowerTriangleMatchesTheFullWeightedProduct)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> column(0, 39);
    std::vector<Eigen::Triplet<double, int>> triplets;
    for (int row = 0; row < 120; ++row)
        for (int k = 0; k < 4; ++k)
            triplets.emplace_back(row, column(random), value(random));
    parameterize::SparseMatrix<double> a(120, 40);
    a.setFromTriplets(triplets.begin(), triplets.end());
    Eigen::VectorXd w(120);
    for (double& x : w)
        x = value(random);
    const Eigen::MatrixXd expected = Eigen::MatrixXd(a.transpose() * w.asDiagonal() * a).triangularView<Eigen::Lower>();
    const parameterize::SparseMatrix<double> lower = parameterize::normalLowerTriangle<double>(a, w.data());
    EXPECT_TRUE(lower.isCompressed());
    EXPECT_LT((Eigen::MatrixXd(lower) - expected).norm(), 1e-12 * expected.norm());
}

TEST(NormalMatrix, CancelledEntriesLeaveThePatternWhenAsked)
{
    // Rows (1, 1) and (1, -1): the off-diagonal products cancel exactly;
    // column 2 is coupled for real.
    parameterize::SparseMatrix<double> a(3, 3);
    const std::vector<Eigen::Triplet<double, int>> triplets = {{0, 0, 1.0}, {0, 1, 1.0}, {1, 0, 1.0},
                                                               {1, 1, -1.0}, {2, 1, 0.5}, {2, 2, 2.0}};
    a.setFromTriplets(triplets.begin(), triplets.end());
    const auto kept = parameterize::normalLowerTriangle<double>(a);
    const auto dropped = parameterize::normalLowerTriangle<double>(a, nullptr, true);
    EXPECT_EQ(kept.nonZeros(), 5);
    EXPECT_EQ(dropped.nonZeros(), 4);
    EXPECT_EQ(dropped.coeff(1, 0), 0.0);
    EXPECT_EQ(dropped.coeff(2, 1), 1.0);
    EXPECT_EQ(Eigen::MatrixXd(kept), Eigen::MatrixXd(dropped));
}

TEST(Parameterizer, MethodsThatNeedADiskRefuseAnAnnulusAndLeaveItsUVsAlone)
{
    // A flat ring: two boundary loops.
    meshtest::InputMesh ring;
    const std::uint32_t sectors = 24;
    for (std::uint32_t k = 0; k < sectors; ++k)
        for (const double radius : {1.0, 2.0}) {
            const double a = 2 * std::numbers::pi * k / sectors;
            ring.positions.insert(ring.positions.end(), {float(radius * std::cos(a)), float(radius * std::sin(a)), 0.f});
        }
    for (std::uint32_t k = 0; k < sectors; ++k) {
        const std::uint32_t i0 = 2 * k, o0 = i0 + 1, i1 = 2 * ((k + 1) % sectors), o1 = i1 + 1;
        ring.polygons.push_back({i0, o0, o1});
        ring.polygons.push_back({i0, o1, i1});
    }
    const plessa_mesh_descriptor& record = ring.descriptor();
    const plessa_scene_descriptor scene{1, &record};
    int32_t status = 0;
    plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
    plessa_chart* chart = plessa_get_chart(plessa_get_chart_engine(manager, 0, &status), 0, &status);
    EXPECT_EQ(plessa_parameterize_scm(chart), PLESSA_PARAMETERIZATION_METHOD_FAILED);
    float uv[3];
    EXPECT_EQ(plessa_vertex_get_uvs(plessa_face_get_vertex(plessa_get_face(chart, 0, &status), 0, &status), uv),
              PLESSA_STATUS_FAILED)
        << "no UV was written";
    plessa_scene_manager_delete(manager);

    OneChart model(ring);
    for (const Method& method : methods()) {
        const std::string name = method.name;
        if (name != "arap" && name != "arap-hybrid")
            continue;
        auto p = method.make(&model.chart());
        UVArray uvs(2 * std::uint64_t(model.chart().nbVertices()));
        EXPECT_EQ(p->run(model.targetArea(), uvs, parameterize::NoopCallback::instance()), -1) << name;
    }
}

TEST(Parameterizer, FacesWithoutAreaLeftOutOfTheChartsAreReported)
{
    // Two triangles of a square and a third one whose corners are collinear.
    meshtest::InputMesh input({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0}, {{0, 1, 2}, {0, 1, 4}, {0, 2, 3}});
    const plessa_mesh_descriptor& record = input.descriptor();
    const plessa_scene_descriptor scene{1, &record};
    int32_t status = 0;
    plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
    plessa_chart_engine* engine = plessa_get_chart_engine(manager, 0, &status);
    EXPECT_EQ(plessa_get_nb_discarded_faces(engine, &status), 1u);
    EXPECT_EQ(plessa_get_discarded_face_index(engine, 0, &status), 1u);
    EXPECT_EQ(status, PLESSA_STATUS_OK);
    plessa_get_discarded_face_index(engine, 1, &status);
    EXPECT_EQ(status, PLESSA_STATUS_OUT_OF_RANGE);
    plessa_get_nb_discarded_faces(nullptr, &status);
    EXPECT_EQ(status, PLESSA_STATUS_NULL_ARGUMENT);
    plessa_scene_manager_delete(manager);
}

TEST(Parameterizer, ALayoutWhoseAreaPilesUpInAFewTrianglesCountsAsCollapsed)
{
    const paramtest::Developable grid = paramtest::flatGrid(20, 20, 1.0, 1.0);
    OneChart model(*grid.mesh);
    const mesh::Mesh& chart = model.chart();
    std::vector<double> uvs;
    for (const mesh::Vertex* v : chart.vertices())
        uvs.insert(uvs.end(), {v->position()->x(), v->position()->y()});
    EXPECT_FALSE(parameterize::isCollapsedLayout(chart, uvs.data()));
    // A conformal factor growing across the chart, e^(8x): no fold, and
    // still no usable layout.
    std::vector<double> stretched = uvs;
    for (std::size_t i = 0; i < stretched.size(); i += 2) {
        const std::complex<double> z = std::exp(8.0 * std::complex<double>(uvs[i], uvs[i + 1]));
        stretched[i] = z.real();
        stretched[i + 1] = z.imag();
    }
    EXPECT_EQ(chart.nbFlippedUVTriangles(stretched.data()), 0u);
    EXPECT_TRUE(parameterize::isCollapsedLayout(chart, stretched.data()));
    const std::vector<double> point(uvs.size(), 0.5);
    EXPECT_TRUE(parameterize::isCollapsedLayout(chart, point.data()));
}
