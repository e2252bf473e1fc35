#include "ParameterizationFixtures.h"

#include "uvsdk/param/BoundaryFirstFlattening.h"
#include "uvsdk/param/Lscm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace bff = parameterize::boundary_first_flattening;
using paramtest::OneChart;

namespace {

struct Variant {
    const char* name;
    bool spectral;
    bool conjugate;
};
constexpr Variant kVariants[] = {
    {"spectral, harmonic", true, false},
    {"spectral, conjugate", true, true},
    {"best fit, harmonic", false, false},
    {"best fit, conjugate", false, true},
};

std::vector<double> flatten(const mesh::Mesh& chart, const Variant& variant)
{
    std::vector<double> uvs(2 * std::size_t(chart.nbVertices()), 0.0);
    EXPECT_EQ(bff::flatten<double>(chart, variant.spectral, variant.conjugate, uvs.data()), 0) << variant.name;
    return uvs;
}

// Mean over triangle corners of |UV angle - 3D angle|, weighted by 3D area.
double areaWeightedAngleDistortion(const mesh::Mesh& chart, const std::vector<double>& uvs)
{
    double sum = 0.0, weight = 0.0;
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles()) {
            std::array<Eigen::Vector3d, 3> p;
            std::array<Eigen::Vector2d, 3> q;
            for (int c = 0; c < 3; ++c) {
                const mesh::Vertex* v = t.corners[c]->vertex();
                const std::size_t i = chart.vertexIndex(v);
                p[c] = v->position()->cast<double>();
                q[c] = Eigen::Vector2d(uvs[2 * i], uvs[2 * i + 1]);
            }
            const double area = 0.5 * (p[1] - p[0]).cross(p[2] - p[0]).norm();
            for (int c = 0; c < 3; ++c) {
                const int n = (c + 1) % 3, r = (c + 2) % 3;
                const double a3 = std::acos(std::clamp((p[n] - p[c]).normalized().dot((p[r] - p[c]).normalized()), -1.0, 1.0));
                const double a2 = std::acos(std::clamp((q[n] - q[c]).normalized().dot((q[r] - q[c]).normalized()), -1.0, 1.0));
                sum += area * std::abs(a2 - a3);
                weight += area;
            }
        }
    return sum / weight;
}

} // namespace

TEST(BoundaryFirstFlattening, TargetCurvaturesOfADiscSumToAFullTurn)
{
    auto hemisphere = paramtest::hemisphere(8, 24);
    OneChart model(*hemisphere);
    const auto maps = bff::VertexIndexMaps::build(model.chart());
    ASSERT_TRUE(maps);
    EXPECT_EQ(maps->boundary.size(), 24u);
    auto system = bff::LaplaceSystem<double>::build(model.chart(), *maps, false);
    // Gauss-Bonnet before, the whole turn on the boundary after.
    EXPECT_NEAR(system.boundaryCurvature.sum() + system.interiorCurvature.sum(), 2 * std::numbers::pi, 1e-9);
    ASSERT_EQ(bff::computeTargetBoundaryCurvatures(system), 0);
    EXPECT_NEAR(system.boundaryCurvature.sum(), 2 * std::numbers::pi, 1e-6);
    // The equator of the hemisphere is a circle of 24 equal turns.
    for (Eigen::Index i = 0; i < system.boundaryCurvature.size(); ++i)
        EXPECT_NEAR(system.boundaryCurvature[i], 2 * std::numbers::pi / 24, 1e-3);
}

TEST(BoundaryFirstFlattening, DevelopableChartsComeBackAsTheirDevelopment)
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
        for (const Variant& variant : kVariants) {
            SCOPED_TRACE(variant.name);
            const std::vector<double> uvs = flatten(chart, variant);
            EXPECT_LT(paramtest::similarityError(chart, uvs.data(), developable), 1e-5);
            // The best-fit curve keeps the boundary's lengths: congruent, not
            // only similar.
            if (!variant.spectral)
                EXPECT_NEAR(chart.uvArea(uvs.data()), chart.area(), 1e-4 * chart.area());
        }
    }
}

TEST(BoundaryFirstFlattening, CurvedDiscsDistortAnglesNoMoreThanLeastSquaresConformalMaps)
{
    auto hemisphere = paramtest::hemisphere(12, 32);
    OneChart model(*hemisphere);
    mesh::Mesh& chart = model.chart();
    parameterize::lscm::Parameterizer<double, 64, 0> lscm(&chart);
    utilities::stdhelpers::memory::Array<double, 64> reference(2 * std::uint64_t(chart.nbVertices()));
    ASSERT_EQ(lscm.run(1.0, reference, parameterize::NoopCallback::instance()), 0);
    const double lscmDistortion =
        areaWeightedAngleDistortion(chart, std::vector<double>(reference.begin(), reference.end()));
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        const std::vector<double> uvs = flatten(chart, variant);
        EXPECT_EQ(chart.nbFlippedUVTriangles(uvs.data()), 0u);
        EXPECT_LE(areaWeightedAngleDistortion(chart, uvs), lscmDistortion * 1.0001) << "LSCM " << lscmDistortion;
    }
}

TEST(BoundaryFirstFlattening, ChartsThatAreNotDiscsAreRefusedAndTheArrayKept)
{
    // A flat ring: two boundary loops.
    meshtest::InputMesh ring;
    const std::uint32_t sectors = 16;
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
    auto cube = meshtest::cube();
    for (meshtest::InputMesh* input : {&ring, cube.get()}) {
        OneChart model(*input);
        std::vector<double> uvs(2 * std::size_t(model.chart().nbVertices()), 3.0);
        for (const Variant& variant : kVariants)
            EXPECT_EQ(bff::flatten<double>(model.chart(), variant.spectral, variant.conjugate, uvs.data()), -1);
        EXPECT_TRUE(std::all_of(uvs.begin(), uvs.end(), [](double v) { return v == 3.0; }));
    }
}
