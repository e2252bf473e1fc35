// Builds the scene model (source mesh, chart engine and its charts) of a
// generated mesh of about one million triangles, and OpenMesh's halfedge mesh
// from the same arrays, in the same run.

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/SourceScene.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct GridMesh {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<plessa_face_descriptor> faces;
    plessa_mesh_descriptor descriptor{};
};

// A wavy height field of n x n quads, each split into two triangles.
const GridMesh& millionTriangles()
{
    static const GridMesh grid = [] {
        constexpr std::uint32_t n = 708; // 2 * 708^2 = 1 002 528 triangles
        GridMesh g;
        g.positions.reserve(std::size_t(n + 1) * (n + 1) * 3);
        for (std::uint32_t y = 0; y <= n; ++y)
            for (std::uint32_t x = 0; x <= n; ++x)
                g.positions.insert(g.positions.end(),
                                   {float(x), float(y), 3.f * std::sin(0.05f * float(x)) * std::cos(0.07f * float(y))});
        g.indices.reserve(std::size_t(n) * n * 6);
        for (std::uint32_t y = 0; y < n; ++y)
            for (std::uint32_t x = 0; x < n; ++x) {
                const std::uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
                g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
            }
        g.faces.resize(g.indices.size() / 3);
        for (std::size_t f = 0; f < g.faces.size(); ++f) {
            g.faces[f].nb_vertices = 3;
            g.faces[f].vertex_indices = g.indices.data() + 3 * f;
        }
        g.descriptor.nb_vertices = static_cast<std::uint32_t>(g.positions.size() / 3);
        g.descriptor.positions = g.positions.data();
        g.descriptor.nb_faces = static_cast<std::uint32_t>(g.faces.size());
        g.descriptor.faces = g.faces.data();
        return g;
    }();
    return grid;
}

void BM_SceneModel(benchmark::State& state)
{
    const GridMesh& grid = millionTriangles();
    const mesh::SourceMeshInput input{1, &grid.descriptor, nullptr};
    for (auto _ : state) {
        auto scene = std::make_unique<mesh::SourceScene>();
        scene->load(nullptr, 1, &input, 0, nullptr);
        auto manager = std::make_unique<mesh::ChartEnginesManager>();
        manager->beginBatch();
        manager->build(*scene);
        manager->endBatch();
        benchmark::DoNotOptimize(manager->chartEngines()[0]->nbCharts());
        state.PauseTiming(); // destruction is not part of the build
        manager.reset();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(grid.faces.size());
}

void BM_SourceMeshOnly(benchmark::State& state)
{
    const GridMesh& grid = millionTriangles();
    const mesh::SourceMeshInput input{1, &grid.descriptor, nullptr};
    for (auto _ : state) {
        auto m = std::make_unique<mesh::SourceMesh>(input);
        benchmark::DoNotOptimize(m->nbTriangles());
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}

template <bool withFaceNormals>
void BM_OpenMesh(benchmark::State& state)
{
    const GridMesh& grid = millionTriangles();
    using TriMesh = OpenMesh::TriMesh_ArrayKernelT<>;
    for (auto _ : state) {
        auto owned = std::make_unique<TriMesh>();
        TriMesh& m = *owned;
        const std::size_t nv = grid.positions.size() / 3;
        m.reserve(nv, nv + grid.faces.size(), grid.faces.size());
        std::vector<TriMesh::VertexHandle> handles;
        handles.reserve(nv);
        for (std::size_t v = 0; v < nv; ++v)
            handles.push_back(m.add_vertex(TriMesh::Point(grid.positions[3 * v], grid.positions[3 * v + 1],
                                                          grid.positions[3 * v + 2])));
        for (std::size_t f = 0; f < grid.faces.size(); ++f) {
            const std::uint32_t* i = grid.faces[f].vertex_indices;
            m.add_face(handles[i[0]], handles[i[1]], handles[i[2]]);
        }
        if constexpr (withFaceNormals) {
            m.request_face_normals();
            m.update_face_normals();
        }
        benchmark::DoNotOptimize(m.n_faces());
        state.PauseTiming();
        owned.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SceneModel)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_SourceMeshOnly)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenMesh<false>)->Name("BM_OpenMesh")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenMesh<true>)->Name("BM_OpenMeshWithFaceNormals")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
