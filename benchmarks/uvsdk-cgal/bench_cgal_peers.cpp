// The UV library against CGAL on CGAL's own demo meshes, in one run:
// - consistent mesh partitioning against CGAL's segmentation by shape
//   diameter values, with the same number of clusters, and the adjusted Rand
//   index of the two segmentations (counter "ari");
// - Tutte and mean value embeddings on a circle against CGAL's barycentric
//   and mean value mappings on a circular border (counter "flips" for ours);
// - boundary first flattening against CGAL's least-squares conformal map;
// - the spectral conformal map through the C interface on a small chart,
//   with BLAS in the host's default environment;
// - the spherical map of closed genus-0 meshes (counter "inverted").

#define CGAL_EIGEN3_ENABLED 1

#include "uvsdk/tests/CgalDemoMeshes.h"
#include "uvsdk/tests/ParameterizationFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/mesh/SphericalParameterization.h"
#include "uvsdk/param/Barycentric.h"
#include "uvsdk/param/BoundaryFirstFlattening.h"
#include "uvsdk/seam/ConsistentMeshPartitioning.h"

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_parameterization/Barycentric_mapping_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/Circular_border_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/LSCM_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/Mean_value_coordinates_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/parameterize.h>
#include <CGAL/mesh_segmentation.h>

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <memory>
#include <string>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using FaceIndex = SurfaceMesh::Face_index;
namespace smp = CGAL::Surface_mesh_parameterization;

struct Loaded {
    std::unique_ptr<meshtest::InputMesh> input;
    std::unique_ptr<paramtest::OneChart> model;
    SurfaceMesh cgal; // the chart's triangles in chart face order
};

std::unique_ptr<Loaded> load(const std::string& name)
{
    auto loaded = std::make_unique<Loaded>();
    loaded->input = meshtest::cgalDemoMesh(name);
    if (!loaded->input)
        return nullptr;
    loaded->model = std::make_unique<paramtest::OneChart>(*loaded->input);
    const mesh::Mesh& chart = loaded->model->chart();
    std::vector<SurfaceMesh::Vertex_index> vertices;
    for (const mesh::Vertex* v : chart.vertices()) {
        const mesh::Point& x = *v->position();
        vertices.push_back(loaded->cgal.add_vertex(Kernel::Point_3(x.x(), x.y(), x.z())));
    }
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles())
            loaded->cgal.add_face(vertices[chart.vertexIndex(t.corners[0]->vertex())],
                                  vertices[chart.vertexIndex(t.corners[1]->vertex())],
                                  vertices[chart.vertexIndex(t.corners[2]->vertex())]);
    return loaded;
}

// Adjusted Rand index of two labellings of the same items.
double adjustedRandIndex(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b)
{
    std::map<std::pair<std::size_t, std::size_t>, double> both;
    std::map<std::size_t, double> rows, cols;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both[{a[i], b[i]}] += 1;
        rows[a[i]] += 1;
        cols[b[i]] += 1;
    }
    const auto pairs = [](double n) { return n * (n - 1) / 2; };
    double index = 0, sumRows = 0, sumCols = 0;
    for (const auto& [key, n] : both)
        index += pairs(n);
    for (const auto& [key, n] : rows)
        sumRows += pairs(n);
    for (const auto& [key, n] : cols)
        sumCols += pairs(n);
    const double expected = sumRows * sumCols / pairs(double(a.size()));
    const double maximum = (sumRows + sumCols) / 2;
    return maximum == expected ? 1.0 : (index - expected) / (maximum - expected);
}

constexpr std::size_t kClusters = 4;

void BM_PartitioningOurs(benchmark::State& state, const char* name)
{
    std::vector<std::size_t> ours, theirs;
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = load(name);
        if (!loaded) {
            state.SkipWithError("demo data missing");
            return;
        }
        mesh::ChartEngine& engine = *loaded->model->manager.chartEngines()[0];
        seam::ConsistentMeshPartitioning<double, seam::smoothnessTerm::Angle> seamer(loaded->model->scene, engine);
        seamer.setAttribute("clustering-nb-gaussians", unsigned(kClusters));
        const std::vector<const mesh::Face*> faces(loaded->model->chart().faces().begin(),
                                                   loaded->model->chart().faces().end());
        state.ResumeTiming();
        seamer.seamChart(loaded->model->chart());
        state.PauseTiming();
        // The segmentation as the charts the cut left, face by face.
        std::map<const mesh::Face*, std::size_t> part;
        for (std::size_t c = 0; c < engine.charts().size(); ++c)
            for (const mesh::Face* f : engine.charts()[c]->faces())
                part[f] = c;
        ours.clear();
        for (const mesh::Face* f : faces)
            ours.push_back(part[f]);
        auto segments = loaded->cgal.add_property_map<FaceIndex, std::size_t>("f:segment").first;
        CGAL::segmentation_via_sdf_values(loaded->cgal, segments, 2.0 / 3.0 * CGAL_PI, 25, kClusters);
        theirs.clear();
        for (const FaceIndex f : loaded->cgal.faces())
            theirs.push_back(segments[f]);
        state.ResumeTiming();
    }
    state.counters["ari"] = adjustedRandIndex(ours, theirs);
    state.counters["faces"] = double(ours.size());
    state.counters["parts"] = double(std::set<std::size_t>(ours.begin(), ours.end()).size());
    state.counters["cgal_parts"] = double(std::set<std::size_t>(theirs.begin(), theirs.end()).size());
}

void BM_PartitioningCgal(benchmark::State& state, const char* name)
{
    auto loaded = load(name);
    if (!loaded) {
        state.SkipWithError("demo data missing");
        return;
    }
    for (auto _ : state) {
        auto segments = loaded->cgal.add_property_map<FaceIndex, std::size_t>("f:segment").first;
        CGAL::segmentation_via_sdf_values(loaded->cgal, segments, 2.0 / 3.0 * CGAL_PI, 25, kClusters);
        benchmark::DoNotOptimize(segments);
        loaded->cgal.remove_property_map(segments);
    }
}

template <typename W>
void BM_EmbeddingOurs(benchmark::State& state, const char* name)
{
    auto loaded = load(name);
    if (!loaded) {
        state.SkipWithError("demo data missing");
        return;
    }
    mesh::Mesh& chart = loaded->model->chart();
    utilities::stdhelpers::memory::Array<double, 64> uvs(2 * std::uint64_t(chart.nbVertices()));
    for (auto _ : state) {
        parameterize::barycentric::Parameterizer<double, 64, 0, W> parameterizer(&chart);
        if (parameterizer.run(loaded->model->targetArea(), uvs, parameterize::NoopCallback::instance()) != 0)
            state.SkipWithError("embedding failed");
    }
    state.counters["flips"] = double(chart.nbFlippedUVTriangles(uvs.data()));
}

template <typename Parameterizer>
void BM_Cgal(benchmark::State& state, const char* name)
{
    auto loaded = load(name);
    if (!loaded) {
        state.SkipWithError("demo data missing");
        return;
    }
    const auto border = CGAL::Polygon_mesh_processing::longest_border(loaded->cgal).first;
    auto uvMap = loaded->cgal.add_property_map<SurfaceMesh::Vertex_index, Kernel::Point_2>("v:uv").first;
    for (auto _ : state) {
        Parameterizer parameterizer;
        if (smp::parameterize(loaded->cgal, parameterizer, border, uvMap) != smp::OK)
            state.SkipWithError("CGAL failed");
    }
}

void BM_BoundaryFirstFlatteningOurs(benchmark::State& state, const char* name)
{
    auto loaded = load(name);
    if (!loaded) {
        state.SkipWithError("demo data missing");
        return;
    }
    mesh::Mesh& chart = loaded->model->chart();
    std::vector<double> uvs(2 * std::size_t(chart.nbVertices()));
    for (auto _ : state)
        if (parameterize::boundary_first_flattening::flatten<double>(chart, false, true, uvs.data()) != 0)
            state.SkipWithError("flattening failed");
    state.counters["flips"] = double(chart.nbFlippedUVTriangles(uvs.data()));
}

// The spherical map of a closed genus-0 mesh: its time, and the triangles it
// leaves turned over after the projection onto the sphere.
void BM_SphericalParameterization(benchmark::State& state, const char* name)
{
    auto loaded = load(name);
    if (!loaded) {
        state.SkipWithError("demo data missing");
        return;
    }
    const mesh::Mesh& chart = loaded->model->chart();
    std::vector<double> sphere(3 * std::size_t(chart.nbVertices()));
    for (auto _ : state)
        if (mesh::sphericalParameterization<double>(chart, sphere.data(), nullptr) != 0)
            state.SkipWithError("spherical map failed");
    std::size_t inverted = 0;
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles()) {
            Eigen::Vector3d q[3];
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = chart.vertexIndex(t.corners[k]->vertex());
                q[k] = Eigen::Vector3d(sphere[3 * i], sphere[3 * i + 1], sphere[3 * i + 2]);
            }
            inverted += (q[1] - q[0]).cross(q[2] - q[0]).dot(q[0] + q[1] + q[2]) <= 0.0;
        }
    state.counters["inverted"] = double(inverted);
    state.counters["triangles"] = double(chart.nbTriangles());
}

// A small chart through the C interface in the host's default BLAS setting.
void BM_SpectralConformalMapSmallChart(benchmark::State& state)
{
    auto dome = paramtest::hemisphere(std::uint32_t(state.range(0)), 48);
    const plessa_mesh_descriptor& record = dome->descriptor();
    const plessa_scene_descriptor scene{1, &record};
    int32_t status = 0;
    plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
    plessa_chart* chart = plessa_get_chart(plessa_get_chart_engine(manager, 0, &status), 0, &status);
    for (auto _ : state)
        if (plessa_parameterize_scm(chart) != 0)
            state.SkipWithError("spectral conformal map failed");
    state.counters["faces"] = double(plessa_get_nb_faces(chart, &status));
    plessa_scene_manager_delete(manager);
}

using CircleBorder = smp::Circular_border_arc_length_parameterizer_3<SurfaceMesh>;
void BM_TutteOurs(benchmark::State& state, const char* name)
{
    BM_EmbeddingOurs<parameterize::barycentric::Weight::Tutte>(state, name);
}
void BM_TutteCgal(benchmark::State& state, const char* name)
{
    BM_Cgal<smp::Barycentric_mapping_parameterizer_3<SurfaceMesh, CircleBorder>>(state, name);
}
void BM_MeanValueOurs(benchmark::State& state, const char* name)
{
    BM_EmbeddingOurs<parameterize::barycentric::Weight::MeanValue>(state, name);
}
void BM_MeanValueCgal(benchmark::State& state, const char* name)
{
    BM_Cgal<smp::Mean_value_coordinates_parameterizer_3<SurfaceMesh, CircleBorder>>(state, name);
}
void BM_LscmCgal(benchmark::State& state, const char* name)
{
    BM_Cgal<smp::LSCM_parameterizer_3<SurfaceMesh>>(state, name);
}

} // namespace

#define PEER_MESHES(BENCH, ...) \
    BENCHMARK_CAPTURE(BENCH, cactus, "cactus.off" __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(1);   \
    BENCHMARK_CAPTURE(BENCH, dino, "dino.off" __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(1);       \
    BENCHMARK_CAPTURE(BENCH, elephant, "elephant.off" __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(1); \
    BENCHMARK_CAPTURE(BENCH, camel, "camel.off" __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(1);
PEER_MESHES(BM_PartitioningOurs)
PEER_MESHES(BM_PartitioningCgal)

#define DISC_MESHES(BENCH)                                                                                       \
    BENCHMARK_CAPTURE(BENCH, nefertiti, "nefertiti.off")->Unit(benchmark::kMillisecond);                        \
    BENCHMARK_CAPTURE(BENCH, mushroom, "mushroom.off")->Unit(benchmark::kMillisecond);                          \
    BENCHMARK_CAPTURE(BENCH, lion_head, "lion-head.off")->Unit(benchmark::kMillisecond);                        \
    BENCHMARK_CAPTURE(BENCH, mannequin_devil, "mannequin-devil.off")->Unit(benchmark::kMillisecond);            \
    BENCHMARK_CAPTURE(BENCH, three_peaks, "three_peaks.off")->Unit(benchmark::kMillisecond);
DISC_MESHES(BM_TutteOurs)
DISC_MESHES(BM_TutteCgal)
DISC_MESHES(BM_MeanValueOurs)
DISC_MESHES(BM_MeanValueCgal)
DISC_MESHES(BM_BoundaryFirstFlatteningOurs)
DISC_MESHES(BM_LscmCgal)
BENCHMARK_CAPTURE(BM_SphericalParameterization, sphere, "sphere.off")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphericalParameterization, cow, "cow.off")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphericalParameterization, camel, "camel.off")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectralConformalMapSmallChart)->Arg(6)->Arg(24)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
