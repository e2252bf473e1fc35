// Creating, cloning and destroying a painting document of 100 layers holding
// 10,000 strokes of 100 points, against plain nested vectors of the same
// points as the reference. The counters report heap bytes per stroke point;
// the program ends with its peak resident size per stroke point.
#include "benchmarks/paintdata/BenchDocument.h"
#include "paintdata/PaintDataRegistration.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Zdk;
using namespace Zdk::PaintData;

namespace {

using namespace Zdk::PaintData::Bench;

constexpr double totalPoints = double(strokeCount) * pointCount;

DataTypeRegistry& registry()
{
    static DataTypeRegistry* instance = [] {
        auto* registry = new DataTypeRegistry();
        registerPaintDataClasses(*registry);
        return registry;
    }();
    return *instance;
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The reference: the same points as plain values in nested vectors.
struct PlainKey
{
    std::uint32_t type;
    float x, y;
    float time;
};
using PlainDocument = std::vector<std::vector<PlainKey>>;

PlainDocument buildPlain()
{
    PlainDocument strokes(strokeCount);
    for (int s = 0; s < strokeCount; ++s) {
        strokes[s].reserve(pointCount);
        for (int p = 0; p < pointCount; ++p)
            strokes[s].push_back({0, float(p), float(s), float(p) / 60.0f});
    }
    return strokes;
}

void setPointCounters(benchmark::State& state, std::size_t heapBytes)
{
    state.counters["points/s"] = benchmark::Counter(totalPoints, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["heap_bytes_per_point"] = double(heapBytes) / totalPoints;
}

void BM_DocumentCreate(benchmark::State& state)
{
    std::size_t heapBytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto document = buildDocument(registry());
        heapBytes = heapInUse() - before;
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    setPointCounters(state, heapBytes);
}

void BM_DocumentClone(benchmark::State& state)
{
    const auto document = buildDocument(registry());
    std::size_t heapBytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::unique_ptr<DataDocument> clone(document->clone());
        heapBytes = heapInUse() - before;
        state.PauseTiming();
        clone.reset();
        state.ResumeTiming();
    }
    setPointCounters(state, heapBytes);
}

void BM_DocumentDestroy(benchmark::State& state)
{
    const auto document = buildDocument(registry());
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<DataDocument> clone(document->clone());
        state.ResumeTiming();
        clone.reset();
    }
    setPointCounters(state, 0);
}

void BM_ReferenceVectorsCreate(benchmark::State& state)
{
    std::size_t heapBytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto plain = buildPlain();
        heapBytes = heapInUse() - before;
        state.PauseTiming();
        PlainDocument().swap(plain);
        state.ResumeTiming();
    }
    setPointCounters(state, heapBytes);
}

void BM_ReferenceVectorsCopy(benchmark::State& state)
{
    const auto plain = buildPlain();
    for (auto _ : state) {
        auto copy = plain;
        benchmark::DoNotOptimize(copy.data());
        state.PauseTiming();
        PlainDocument().swap(copy);
        state.ResumeTiming();
    }
    setPointCounters(state, 0);
}

void BM_ReferenceVectorsDestroy(benchmark::State& state)
{
    const auto plain = buildPlain();
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = plain;
        state.ResumeTiming();
        PlainDocument().swap(copy);
    }
    setPointCounters(state, 0);
}

BENCHMARK(BM_DocumentCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceVectorsCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentClone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceVectorsCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentDestroy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceVectorsDestroy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Keep freed memory in the process: otherwise every iteration pays the
    // kernel for faulting 30 MB of fresh pages, which hides the data model's cost.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);

    // Peak resident size of one document alone, before the benchmarks run.
    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long baselineKiB = usage.ru_maxrss;
    {
        auto document = buildDocument(registry());
        getrusage(RUSAGE_SELF, &usage);
        std::printf("One document: peak RSS grew by %.1f MiB, %.1f bytes per stroke point\n",
                    double(usage.ru_maxrss - baselineKiB) / 1024.0,
                    double(usage.ru_maxrss - baselineKiB) * 1024.0 / totalPoints);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak RSS of the run: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
