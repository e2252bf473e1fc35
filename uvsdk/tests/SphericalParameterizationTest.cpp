#include "CgalDemoMeshes.h"
#include "ModelFixture.h"
#include "ParameterizationFixtures.h"
#include "SeamFixtures.h"

#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/SphericalParameterization.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/seam/Seamster.h"
#include "uvsdk/seam/VertexSelection.h"

#include <gtest/gtest.h>

#include <sstream>

using paramtest::OneChart;

namespace {

// Triangles of the map whose corners turn the wrong way seen from outside.
std::size_t invertedTriangles(const mesh::Mesh& chart, const std::vector<double>& sphere)
{
    std::size_t inverted = 0;
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles()) {
            Eigen::Vector3d p[3];
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = chart.vertexIndex(t.corners[k]->vertex());
                p[k] = Eigen::Vector3d(sphere[3 * i], sphere[3 * i + 1], sphere[3 * i + 2]);
            }
            inverted += (p[1] - p[0]).cross(p[2] - p[0]).dot(p[0] + p[1] + p[2]) <= 0.0;
        }
    return inverted;
}

} // namespace

TEST(SphericalParameterization, ClosedGenusZeroMeshesLandOnTheSphereWithoutInversions)
{
    // Rounded solids; meshes with thin limbs (CGAL's cow and camel) keep a
    // few folded triangles after 50 steps, measured in the benchmark.
    std::vector<std::pair<std::string, std::unique_ptr<meshtest::InputMesh>>> meshes;
    meshes.emplace_back("uv sphere", seamtest::sphere(2.f, 12, 20));
    meshes.emplace_back("cube", meshtest::cube());
    if (auto mesh = meshtest::cgalDemoMesh("sphere.off"))
        meshes.emplace_back("sphere.off", std::move(mesh));
    for (auto& [name, input] : meshes) {
        SCOPED_TRACE(name);
        OneChart model(*input);
        const mesh::Mesh& chart = model.chart();
        ASSERT_EQ(mesh::computeChartTopology(chart).genus, 0);
        std::vector<double> sphere(3 * std::size_t(chart.nbVertices()));
        ASSERT_EQ(mesh::sphericalParameterization<double>(chart, sphere.data(), nullptr), 0);
        for (std::size_t i = 0; i < sphere.size(); i += 3)
            EXPECT_NEAR(Eigen::Vector3d(sphere[i], sphere[i + 1], sphere[i + 2]).norm(), 1.0, 1e-9);
        EXPECT_EQ(invertedTriangles(chart, sphere), 0u);
        std::vector<double> scores(chart.nbTriangles());
        mesh::sphericalDistortions<double>(chart, sphere.data(), scores.data());
        for (double s : scores)
            EXPECT_TRUE(std::isfinite(s) && s >= 1.0 - 1e-9) << s;
    }
}

TEST(SphericalParameterization, WithoutStepsTheMapIsTheCentredSurfaceOnTheSphere)
{
    auto ball = seamtest::sphere(3.f, 8, 12);
    for (float& x : ball->positions)
        x += 5.f;
    OneChart model(*ball);
    const mesh::Mesh& chart = model.chart();
    mesh::SphericalParameterizationParameters still;
    still.nbIterations = 0;
    std::vector<double> sphere(3 * std::size_t(chart.nbVertices()));
    ASSERT_EQ(mesh::sphericalParameterization<double>(chart, sphere.data(), &still), 0);
    for (std::size_t i = 0; i < chart.vertices().size(); ++i) {
        const Eigen::Vector3d p = (chart.vertices()[i]->position()->cast<double>() - Eigen::Vector3d::Constant(5.0));
        EXPECT_TRUE(Eigen::Vector3d(sphere[3 * i], sphere[3 * i + 1], sphere[3 * i + 2]).isApprox(p.normalized(), 1e-3));
    }
    // The surface mapped onto itself is an isometry: every score is 1.
    std::vector<double> positions;
    for (const mesh::Vertex* v : chart.vertices())
        positions.insert(positions.end(), {v->position()->x(), v->position()->y(), v->position()->z()});
    std::vector<double> scores(chart.nbTriangles());
    mesh::sphericalDistortions<double>(chart, positions.data(), scores.data());
    for (double s : scores)
        EXPECT_NEAR(s, 1.0, 1e-5);
}

TEST(SphericalParameterization, ChartsWithABoundaryAreRefusedAndTheBufferKept)
{
    auto dome = paramtest::hemisphere(4, 10);
    OneChart open(*dome);
    std::vector<double> sphere(3 * std::size_t(open.chart().nbVertices()), 7.0);
    EXPECT_EQ(mesh::sphericalParameterization<double>(open.chart(), sphere.data(), nullptr), -1);
    EXPECT_TRUE(std::all_of(sphere.begin(), sphere.end(), [](double v) { return v == 7.0; }));
    seam::vertices_selection::SphericalParam selection;
    EXPECT_TRUE(selection.select(open.chart()).empty());
}

TEST(SphericalParam, PicksVerticesOfAClosedChartAndLetsTheSeamsterOpenIt)
{
    seam::vertices_selection::SphericalParam selection;
    std::ostringstream name;
    selection.writeName(name);
    EXPECT_EQ(name.str(), "SphericalParam<Attribute{cluster-percentile=0.5}>");

    auto cube = meshtest::cube();
    OneChart model(*cube);
    const std::vector<std::uint32_t> picked = selection.select(model.chart());
    ASSERT_FALSE(picked.empty());
    for (std::uint32_t v : picked)
        EXPECT_LT(v, model.chart().nbVertices());

    auto ball = seamtest::sphere(1.f, 10, 16);
    meshtest::Model seamed(*ball);
    seam::Seamster<seam::CutAsDiskGreedy, seam::vertices_selection::SphericalParam> seamster(seamed.scene,
                                                                                            seamed.engine());
    const seam::ConstantEdgeWeights unit(1.f);
    seamster.setEdgeWeights(&unit);
    EXPECT_EQ(seamed.edit([&] { return seamster.computeSeams(); }), 0);
    for (const mesh::Mesh* chart : seamed.engine().charts())
        EXPECT_GE(chart->nbBoundaries(), 1u);
}
