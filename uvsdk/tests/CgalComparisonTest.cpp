// The conformal parameterizers against CGAL's least-squares conformal map on
// curved disk charts: the mean corner-angle distortion of ours must be within
// 1% of CGAL's.

#define CGAL_EIGEN3_ENABLED 1

#include "CgalDemoMeshes.h"
#include "ParameterizationFixtures.h"

#include "uvsdk/param/Barycentric.h"
#include "uvsdk/param/BoundaryFirstFlattening.h"
#include "uvsdk/param/Lscm.h"
#include "uvsdk/param/EigenvectorConformalMap.h"

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_parameterization/LSCM_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/parameterize.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using UVArray = utilities::stdhelpers::memory::Array<double, 64>;

// Mean over all triangle corners of |UV angle - 3D angle|, in radians.
double meanAngleDistortion(const mesh::Mesh& chart, const std::vector<double>& uvs)
{
    auto angle = [](const auto& a, const auto& b) {
        return std::acos(std::clamp(a.normalized().dot(b.normalized()), -1.0, 1.0));
    };
    double sum = 0.0;
    std::size_t corners = 0;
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
            for (int c = 0; c < 3; ++c) {
                const int n = (c + 1) % 3, r = (c + 2) % 3;
                sum += std::abs(angle(q[n] - q[c], q[r] - q[c]) - angle(p[n] - p[c], p[r] - p[c]));
                ++corners;
            }
        }
    return sum / double(corners);
}

// CGAL's LSCM over the chart's own triangles, in chart vertex order.
std::vector<double> cgalLscm(const mesh::Mesh& chart)
{
    SurfaceMesh sm;
    std::vector<SurfaceMesh::Vertex_index> vertices;
    for (const mesh::Vertex* v : chart.vertices()) {
        const mesh::Point& x = *v->position();
        vertices.push_back(sm.add_vertex(Kernel::Point_3(x.x(), x.y(), x.z())));
    }
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles())
            sm.add_face(vertices[chart.vertexIndex(t.corners[0]->vertex())],
                        vertices[chart.vertexIndex(t.corners[1]->vertex())],
                        vertices[chart.vertexIndex(t.corners[2]->vertex())]);
    namespace smp = CGAL::Surface_mesh_parameterization;
    const auto border = CGAL::Polygon_mesh_processing::longest_border(sm).first;
    auto uvMap = sm.add_property_map<SurfaceMesh::Vertex_index, Kernel::Point_2>("v:uv").first;
    smp::LSCM_parameterizer_3<SurfaceMesh> lscm;
    if (smp::parameterize(sm, lscm, border, uvMap) != smp::OK)
        return {};
    std::vector<double> uvs;
    for (const auto v : vertices)
        uvs.insert(uvs.end(), {uvMap[v].x(), uvMap[v].y()});
    return uvs;
}

template <typename P>
std::vector<double> ours(mesh::Mesh& chart, double targetArea)
{
    P parameterizer(&chart);
    UVArray uvs(2 * std::uint64_t(chart.nbVertices()));
    if (parameterizer.run(targetArea, uvs, parameterize::NoopCallback::instance()) != 0)
        return {};
    return {uvs.begin(), uvs.end()};
}

using meshtest::cgalDemoMesh;

void expectConformalAsCgal(paramtest::OneChart& model)
{
    mesh::Mesh& chart = model.chart();
    const std::vector<double> reference = cgalLscm(chart);
    ASSERT_EQ(reference.size(), 2 * std::size_t(chart.nbVertices()));
    const double cgal = meanAngleDistortion(chart, reference);
    const std::pair<const char*, std::vector<double>> methods[] = {
        {"lscm", ours<parameterize::lscm::Parameterizer<double, 64, 0>>(chart, model.targetArea())},
        {"scm", ours<parameterize::scm::Parameterizer<double, 64, 0>>(chart, model.targetArea())},
    };
    for (const auto& [name, uvs] : methods) {
        ASSERT_EQ(uvs.size(), reference.size()) << name;
        const double distortion = meanAngleDistortion(chart, uvs);
        testing::Test::RecordProperty(std::string(name) + "_mean_angle_distortion", std::to_string(distortion));
        testing::Test::RecordProperty("cgal_lscm_mean_angle_distortion", std::to_string(cgal));
        EXPECT_LE(distortion, 1.01 * cgal) << name << " against CGAL's " << cgal;
    }
}

} // namespace

TEST(CgalComparison, ConformalMapsOfAHemisphereDistortAnglesNoMoreThanCgalsLscm)
{
    auto dome = paramtest::hemisphere();
    paramtest::OneChart model(*dome);
    expectConformalAsCgal(model);
}

TEST(CgalComparison, ConformalMapsOfTheNefertitiScanDistortAnglesNoMoreThanCgalsLscm)
{
    if (!std::filesystem::exists(meshtest::kCgalDemoData))
        GTEST_SKIP() << "libcgal-demo is not installed";
    auto head = cgalDemoMesh("nefertiti.off");
    ASSERT_NE(head, nullptr);
    paramtest::OneChart model(*head);
    ASSERT_EQ(model.manager.chartEngines()[0]->nbCharts(), 1u);
    ASSERT_EQ(model.chart().nbBoundaries(), 1u);
    expectConformalAsCgal(model);
}

// The disc meshes of the demo data small enough for every test run; the
// large ones are in the benchmark.
class CgalDiscMesh : public testing::TestWithParam<const char*> {};

TEST_P(CgalDiscMesh, TutteOnACircleFlipsNoTriangleAndBoundaryFirstFlatteningBeatsLscm)
{
    if (!std::filesystem::exists(meshtest::kCgalDemoData))
        GTEST_SKIP() << "libcgal-demo is not installed";
    auto input = cgalDemoMesh(GetParam());
    ASSERT_NE(input, nullptr);
    paramtest::OneChart model(*input);
    mesh::Mesh& chart = model.chart();
    ASSERT_EQ(chart.nbBoundaries(), 1u);
    const std::vector<double> tutte =
        ours<parameterize::barycentric::Parameterizer<double, 64, 0>>(chart, model.targetArea());
    ASSERT_FALSE(tutte.empty());
    EXPECT_EQ(chart.nbFlippedUVTriangles(tutte.data()), 0u);

    const std::vector<double> lscm = ours<parameterize::lscm::Parameterizer<double, 64, 0>>(chart, model.targetArea());
    std::vector<double> bff(lscm.size());
    ASSERT_EQ(parameterize::boundary_first_flattening::flatten<double>(chart, false, true, bff.data()), 0);
    const double lscmDistortion = meanAngleDistortion(chart, lscm), bffDistortion = meanAngleDistortion(chart, bff);
    testing::Test::RecordProperty("bff_mean_angle_distortion", std::to_string(bffDistortion));
    testing::Test::RecordProperty("lscm_mean_angle_distortion", std::to_string(lscmDistortion));
    EXPECT_LE(bffDistortion, lscmDistortion * 1.01);
}

INSTANTIATE_TEST_SUITE_P(CgalDemoData, CgalDiscMesh, testing::Values("nefertiti.off", "three_peaks.off"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });
