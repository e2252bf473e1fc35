// Time and peak memory of the spectral conformal map, LSCM, LABF and ARAP on disk
// charts of about 10k, 100k and 1M triangles. The reference in the same run
// is one Cholesky factorisation and solve of the chart's uniform Laplacian
// with one vertex pinned, the cheapest system any of them must solve.

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMeshInput.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/param/Arap.h"
#include "uvsdk/param/LinearAbf.h"
#include "uvsdk/param/Lscm.h"
#include "uvsdk/param/SparseSystem.h"
#include "uvsdk/param/EigenvectorConformalMap.h"

#include "plessa_sdk.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A wavy disk (a height field over a polar grid) of about `triangles`
// triangles.
struct DiskChart {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<plessa_face_descriptor> faces;
    plessa_mesh_descriptor record{};
    mesh::SourceScene scene;
    mesh::ChartEnginesManager manager;

    explicit DiskChart(std::uint32_t triangles)
    {
        const auto side = static_cast<std::uint32_t>(std::sqrt(triangles / 2.0));
        for (std::uint32_t y = 0; y <= side; ++y)
            for (std::uint32_t x = 0; x <= side; ++x) {
                const double u = 2.0 * x / side - 1.0, v = 2.0 * y / side - 1.0;
                positions.insert(positions.end(),
                                 {float(u), float(v), float(0.2 * std::sin(3.0 * u) * std::cos(2.0 * v))});
            }
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x) {
                const std::uint32_t a = y * (side + 1) + x, b = a + 1, c = a + side + 2, d = a + side + 1;
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        for (std::size_t i = 0; i < indices.size(); i += 3)
            faces.push_back({3, indices.data() + i});
        record.nb_vertices = std::uint32_t(positions.size() / 3);
        record.positions = positions.data();
        record.nb_faces = std::uint32_t(faces.size());
        record.faces = faces.data();
        const mesh::SourceMeshInput input{1, &record, nullptr};
        scene.load(nullptr, 1, &input, 0, nullptr);
        manager.build(scene);
    }
    mesh::Mesh& chart() { return *manager.chartEngines()[0]->charts()[0]; }
};

DiskChart& disk(std::uint32_t triangles)
{
    static std::map<std::uint32_t, std::unique_ptr<DiskChart>> cache;
    auto& slot = cache[triangles];
    if (!slot)
        slot = std::make_unique<DiskChart>(triangles);
    return *slot;
}

// Resident memory in KiB from /proc/self/status ("VmRSS:" or "VmHWM:").
double statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtod(line.c_str() + std::strlen(key), nullptr);
    return 0.0;
}

// The peak resident memory a run adds to what the process held before it:
// freed heap goes back to the system and the kernel's high-water mark is
// reset at the start, so runs before it in the same process neither hide
// this one's peak nor lend it their pages.
class RunMemory {
public:
    RunMemory()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        baselineKiB_ = statusKiB("VmRSS:");
    }
    void report(benchmark::State& state) const
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["run_peak_MiB"] = (statusKiB("VmHWM:") - baselineKiB_) / 1024.0;
        state.counters["process_peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
        state.counters["triangles"] = double(state.range(0));
    }

private:
    double baselineKiB_ = 0.0;
};

template <typename P>
void runParameterizer(benchmark::State& state)
{
    DiskChart& model = disk(std::uint32_t(state.range(0)));
    mesh::Mesh& chart = model.chart();
    const RunMemory memory;
    for (auto _ : state) {
        P parameterizer(&chart);
        utilities::stdhelpers::memory::Array<double, 64> uvs(2 * std::uint64_t(chart.nbVertices()));
        if (parameterizer.run(1.0, uvs, parameterize::NoopCallback::instance()) != 0)
            state.SkipWithError("the parameterizer failed");
        benchmark::DoNotOptimize(uvs.data());
    }
    memory.report(state);
}

void BM_Scm(benchmark::State& state)
{
    runParameterizer<parameterize::scm::Parameterizer<double, 64, 0>>(state);
}
void BM_Lscm(benchmark::State& state)
{
    runParameterizer<parameterize::lscm::Parameterizer<double, 64, 0>>(state);
}
void BM_Labf(benchmark::State& state)
{
    runParameterizer<parameterize::linear_abf::Parameterizer<double, 64, 0>>(state);
}
void BM_Arap(benchmark::State& state)
{
    runParameterizer<parameterize::arap::Parameterizer<double, 64, 0, parameterize::arap::Mode::Regular>>(state);
}

void BM_ReferenceLaplacianSolve(benchmark::State& state)
{
    DiskChart& model = disk(std::uint32_t(state.range(0)));
    const mesh::Mesh& chart = model.chart();
    const int n = int(chart.nbVertices());
    std::vector<Eigen::Triplet<double, int>> triplets;
    for (const mesh::Face* face : chart.faces())
        for (const mesh::Halfedge* h : *face) {
            const int a = int(chart.vertexIndex(h->sourceVertex())), b = int(chart.vertexIndex(h->vertex()));
            triplets.emplace_back(a, a, 1.0);
            if (b < a)
                triplets.emplace_back(a, b, -1.0);
        }
    triplets.emplace_back(0, 0, 1.0);
    parameterize::SparseMatrix<double> laplacian(n, n);
    laplacian.setFromTriplets(triplets.begin(), triplets.end());
    laplacian.makeCompressed();
    const RunMemory memory;
    for (auto _ : state) {
        std::vector<double> rhs(std::size_t(n), 1.0);
        if (parameterize::solveSymmetricInPlace<double>(laplacian, rhs.data(), 1, true) != 0)
            state.SkipWithError("the solve failed");
        benchmark::DoNotOptimize(rhs.data());
    }
    memory.report(state);
}

} // namespace

#define PLESSA_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(BM_ReferenceLaplacianSolve) PLESSA_SIZES;
BENCHMARK(BM_Lscm) PLESSA_SIZES;
BENCHMARK(BM_Scm) PLESSA_SIZES;
BENCHMARK(BM_Labf) PLESSA_SIZES;
BENCHMARK(BM_Arap) PLESSA_SIZES;

BENCHMARK_MAIN();
