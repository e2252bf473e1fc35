// Parallel memory copy against a single-threaded memcpy and against the
// machine's parallel copy bandwidth (every hardware thread memcpy'ing one
// slice, on threads kept alive between runs); content hashing throughput.
#include "zdkqt/AlignedByteVector.h"
#include "zdkqt/MurmurHash.h"
#include "zdkqt/ParallelMemcpy.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <barrier>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;

// Source and destination of one size, paged in before any timing.
struct Buffers {
    Zdk::AlignedByteVector source;
    Zdk::AlignedByteVector destination;
};

Buffers& buffersFor(std::size_t size)
{
    static std::map<std::size_t, std::unique_ptr<Buffers>> cache;
    auto& slot = cache[size];
    if (!slot) {
        cache.clear(); // keep one pair alive: the largest are 2 x 256 MiB
        auto buffers = std::make_unique<Buffers>();
        buffers->source.resize(size + 64);
        buffers->destination.resize(size + 64);
        std::memset(buffers->source.data(), 0x5A, buffers->source.size());
        std::memset(buffers->destination.data(), 0, buffers->destination.size());
        return *(cache[size] = std::move(buffers));
    }
    return *slot;
}

// The reference: N threads (the caller among them) each memcpy one slice,
// released together by a barrier so thread start-up is not measured.
class SlicedCopy {
public:
    explicit SlicedCopy(unsigned threadCount)
        : m_threadCount(threadCount)
        , m_start(threadCount)
        , m_done(threadCount)
    {
        for (unsigned i = 1; i < threadCount; ++i)
            m_workers.emplace_back([this, i] {
                for (;;) {
                    m_start.arrive_and_wait();
                    if (m_stop)
                        return;
                    copySlice(i);
                    m_done.arrive_and_wait();
                }
            });
    }

    ~SlicedCopy()
    {
        m_stop = true;
        m_start.arrive_and_wait();
        for (auto& worker : m_workers)
            worker.join();
    }

    void copy(void* destination, const void* source, std::size_t size)
    {
        m_destination = static_cast<char*>(destination);
        m_source = static_cast<const char*>(source);
        m_size = size;
        m_start.arrive_and_wait();
        copySlice(0);
        m_done.arrive_and_wait();
    }

private:
    void copySlice(unsigned index)
    {
        const std::size_t slice = (m_size / m_threadCount) & ~std::size_t(63);
        const std::size_t begin = index * slice;
        const std::size_t end = index + 1 == m_threadCount ? m_size : begin + slice;
        std::memcpy(m_destination + begin, m_source + begin, end - begin);
    }

    unsigned m_threadCount;
    std::barrier<> m_start;
    std::barrier<> m_done;
    std::vector<std::thread> m_workers;
    bool m_stop = false;
    char* m_destination = nullptr;
    const char* m_source = nullptr;
    std::size_t m_size = 0;
};

SlicedCopy& slicedCopy()
{
    static SlicedCopy copy(std::max(1u, std::thread::hardware_concurrency()));
    return copy;
}

void setCopyCounters(benchmark::State& state, std::size_t size)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
    state.counters["MiB"] = double(size) / double(MiB);
}

void BM_MemcpySingleThread(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    Buffers& b = buffersFor(size);
    for (auto _ : state) {
        std::memcpy(b.destination.data(), b.source.data(), size);
        benchmark::ClobberMemory();
    }
    setCopyCounters(state, size);
}

void BM_MemcpySlicedAllThreads(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    Buffers& b = buffersFor(size);
    for (auto _ : state) {
        slicedCopy().copy(b.destination.data(), b.source.data(), size);
        benchmark::ClobberMemory();
    }
    setCopyCounters(state, size);
    state.counters["threads"] = std::thread::hardware_concurrency();
}

void BM_ParallelMemcpy(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    Buffers& b = buffersFor(size);
    for (auto _ : state) {
        Zdk::parallelMemcpy(b.destination.data(), b.source.data(), size);
        benchmark::ClobberMemory();
    }
    setCopyCounters(state, size);
    state.counters["blocks"] = double(Zdk::planParallelCopy(size, QThreadPool::globalInstance()->maxThreadCount()).blockCount);
}

// Neither pointer on a 16-byte boundary.
void BM_ParallelMemcpyMisaligned(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    Buffers& b = buffersFor(size);
    for (auto _ : state) {
        Zdk::parallelMemcpy(b.destination.data() + 3, b.source.data() + 7, size);
        benchmark::ClobberMemory();
    }
    setCopyCounters(state, size);
}

void copySizes(benchmark::internal::Benchmark* b)
{
    for (std::int64_t size = MiB; size <= 256 * MiB; size *= 2)
        b->Arg(size);
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3);
}

BENCHMARK(BM_MemcpySingleThread)->Apply(copySizes);
BENCHMARK(BM_MemcpySlicedAllThreads)->Apply(copySizes);
BENCHMARK(BM_ParallelMemcpy)->Apply(copySizes);
BENCHMARK(BM_ParallelMemcpyMisaligned)->Apply(copySizes);

void BM_MurmurHash3(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    Zdk::AlignedByteVector data(size + 1);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 131);
    std::uint64_t out[2];
    for (auto _ : state) {
        Zdk::murmurHash3_x64_128(data.data(), size, Zdk::kContentHashSeed, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_MurmurHash3)->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(64 << 20);

} // namespace

BENCHMARK_MAIN();
