// Time of the seamers' two heavy steps on a closed genus-2 surface of 102,400
// triangles: making the chart a disk (greedy cut-as-disk) and the whole
// Seamster seam search (cut-as-disk, curvature terminals, terminal tree and
// cuts). The reference in the same run is one shortest-path tree grown over
// the whole chart, the search the cut-as-disk strategies repeat for every
// loop, so the figures read as "so many shortest-path trees".

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/seam/CutAsDisk.h"
#include "uvsdk/seam/CutAsDiskPaths.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/seam/Seamster.h"
#include "uvsdk/tests/SeamFixtures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// A 5 x 3 slab pierced by two holes, 32 cells per unit, triangulated and
// jittered from a fixed seed: 51,200 quads, 102,400 triangles, genus 2.
const meshtest::InputMesh& genusTwoMesh()
{
    static const std::unique_ptr<meshtest::InputMesh> mesh = [] {
        auto m = seamtest::piercedSlab(2, 32, true);
        seamtest::jitter(*m, 0.3f / 32.f, 2024);
        return m;
    }();
    return *mesh;
}

struct Model {
    mesh::SourceScene scene;
    mesh::ChartEnginesManager manager;

    Model()
    {
        auto& input = const_cast<meshtest::InputMesh&>(genusTwoMesh());
        const mesh::SourceMeshInput record = input.input();
        scene.load(nullptr, 1, &record, 0, nullptr);
        manager.beginBatch();
        manager.build(scene);
        manager.endBatch();
    }
    mesh::ChartEngine& engine() { return *manager.chartEngines()[0]; }
    mesh::Mesh& chart() { return *engine().charts()[0]; }
};

const seam::ConstantEdgeWeights unitWeights(1.f);

void checkDisk(benchmark::State& state, Model& model)
{
    const mesh::ChartTopology t = mesh::computeChartTopology(model.chart());
    if (t.genus != 0 || t.B != 1)
        state.SkipWithError("the chart did not end as a disk");
}

void BM_ShortestPathTreeReference(benchmark::State& state)
{
    Model model;
    const mesh::Mesh& chart = model.chart();
    for (auto _ : state) {
        seam::cut_as_disk::EdgeCost cost(chart.sourceMeshData(), unitWeights);
        seam::cut_as_disk::ShortestPathTree tree(chart, cost, false);
        tree.grow(*chart.vertices().front());
        benchmark::DoNotOptimize(tree.record(*chart.vertices().back()).distance);
    }
    state.counters["triangles"] = double(chart.nbTriangles());
}

void BM_CutAsDiskGreedy(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>();
        state.ResumeTiming();
        model->manager.beginBatch();
        seam::CutAsDiskGreedy cutter(model->scene, model->chart(), unitWeights);
        const std::int32_t status = cutter.cutChart();
        model->manager.endBatch();
        state.PauseTiming();
        if (status != 0)
            state.SkipWithError("cut-as-disk failed");
        checkDisk(state, *model);
        model.reset();
        state.ResumeTiming();
    }
}

void BM_SeamsterGreedyCurvature(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>();
        auto seamster = std::make_unique<seam::Seamster<seam::CutAsDiskGreedy, seam::vertices_selection::Curvature>>(
            model->scene, model->engine());
        seamster->setEdgeWeights(&unitWeights);
        state.ResumeTiming();
        model->manager.beginBatch();
        const std::int32_t status = seamster->computeSeams();
        model->manager.endBatch();
        state.PauseTiming();
        if (status != 0)
            state.SkipWithError("the seam search failed");
        state.counters["charts"] = double(model->engine().nbCharts());
        seamster.reset();
        model.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ShortestPathTreeReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CutAsDiskGreedy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeamsterGreedyCurvature)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
