#include "ondrax/future.h"
#include "ondrax/packaged_task.h"
#include "ondrax/serial_queue.h"
#include "ondrax/task.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <future>
#include <memory>

namespace {

// A callable of a pair of pointers: what a packaged task hands its executor.
template <class Wrapper>
void smallCallable(benchmark::State& state)
{
    auto shared = std::make_shared<int>(1);
    for (auto _ : state) {
        Wrapper w([shared] { benchmark::DoNotOptimize(*shared); });
        Wrapper moved = std::move(w);
        moved();
    }
}
BENCHMARK(smallCallable<ondrax::task<void()>>)->Name("SmallCallable/ondrax_task");
BENCHMARK(smallCallable<std::function<void()>>)->Name("SmallCallable/std_function");

void packagedTaskOndrax(benchmark::State& state)
{
    for (auto _ : state) {
        auto [producer, result] = ondrax::package<int()>(ondrax::immediate_executor{}, [] { return 42; });
        producer();
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(packagedTaskOndrax)->Name("PackagedTask/ondrax");

void packagedTaskStd(benchmark::State& state)
{
    for (auto _ : state) {
        std::packaged_task<int()> producer([] { return 42; });
        auto result = producer.get_future();
        producer();
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(packagedTaskStd)->Name("PackagedTask/std");

// A chain of continuations run in the completing thread.
void continuationChain(benchmark::State& state)
{
    for (auto _ : state) {
        auto [producer, result] = ondrax::package<int(int)>(ondrax::immediate_executor{}, [](int x) { return x; });
        auto chained = std::move(result)
                           .then(ondrax::immediate_executor{}, [](int x) { return x + 1; })
                           .then(ondrax::immediate_executor{}, [](int x) { return x * 2; });
        producer(20);
        benchmark::DoNotOptimize(chained.get());
    }
}
BENCHMARK(continuationChain)->Name("ContinuationChain/ondrax");

void serialQueueImmediate(benchmark::State& state)
{
    ondrax::serial_queue queue(ondrax::immediate_executor{});
    int counter = 0;
    for (auto _ : state)
        queue.enqueue([&counter] { ++counter; });
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(serialQueueImmediate)->Name("SerialQueue/enqueue_and_run");

} // namespace

BENCHMARK_MAIN();
