#include "uvsdk/util/BlasThreads.h"
#include "uvsdk/util/ParallelSort.h"
#include "uvsdk/util/PolynomialSolvers.h"
#include "uvsdk/util/RangePartition.h"
#include "uvsdk/util/RayRecords.h"
#include "uvsdk/util/Stats.h"
#include "uvsdk/util/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>

using namespace utilities;

namespace {

std::vector<std::uint64_t> chunkSizes(std::uint64_t n, std::uint64_t t, std::uint64_t c, std::uint64_t g)
{
    std::vector<std::uint64_t> sizes;
    std::uint64_t expectedBegin = 0;
    for (const auto& [b, e] : thread::partitionRanges(thread::partitionRange(n, t, c, g))) {
        EXPECT_EQ(b, expectedBegin);
        expectedBegin = e;
        sizes.push_back(e - b);
    }
    EXPECT_EQ(expectedBegin, n);
    EXPECT_LE(sizes.size(), std::max<std::uint64_t>(t, 1));
    return sizes;
}

using Sizes = std::vector<std::uint64_t>;

} // namespace

TEST(RangePartition, WorkedValuesCoverTheRangeInOrder)
{
    EXPECT_EQ(chunkSizes(100, 8, 16, 1), (Sizes{16, 16, 16, 16, 16, 16, 4}));
    EXPECT_EQ(chunkSizes(130, 8, 16, 1), (Sizes{17, 17, 16, 16, 16, 16, 16, 16}));
    EXPECT_EQ(chunkSizes(1000, 8, 512, 1), (Sizes{512, 488}));
    EXPECT_EQ(chunkSizes(4097, 8, 512, 1), (Sizes{513, 512, 512, 512, 512, 512, 512, 512}));
    EXPECT_EQ(chunkSizes(130, 8, 16, 4), (Sizes{20, 16, 16, 16, 16, 16, 16, 14}));
    EXPECT_EQ(chunkSizes(143, 4, 16, 4), (Sizes{36, 36, 36, 35}));
    EXPECT_EQ(chunkSizes(0, 8, 16, 1), Sizes{});
    EXPECT_EQ(chunkSizes(5, 8, 16, 1), Sizes{5});
    EXPECT_EQ(chunkSizes(127, 8, 16, 1), (Sizes{16, 16, 16, 16, 16, 16, 16, 15}));
    EXPECT_EQ(chunkSizes(1000, 1, 16, 1), Sizes{1000});
    // Outside the preconditions the arguments are clamped instead of dividing by zero.
    EXPECT_EQ(chunkSizes(10, 0, 0, 0), Sizes{10});
}

TEST(ThreadPool, TasksRunInOrderAndFailuresReachTheWaiter)
{
    thread::ThreadPool pool(1);
    std::vector<int> order;
    std::vector<thread::TaskHandle> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(pool.submit([&order, i] { order.push_back(i); }));
    for (auto& h : handles)
        h.get();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    thread::TaskHandle failing = pool.submit([] { throw std::runtime_error("task failed"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_THROW(failing.get(), std::future_error);
}

TEST(ThreadPool, NeverHasZeroWorkers)
{
    thread::ThreadPool pool(0);
    EXPECT_EQ(pool.nbThreads(), 1u);
    std::atomic<bool> ran{false};
    pool.submit([&] { ran = true; }).get();
    EXPECT_TRUE(ran);
    EXPECT_GE(thread::ThreadPool::instance().nbThreads(), 1u);
    EXPECT_GE(thread::ThreadPool::seamerInstance().nbThreads(), 1u);
    EXPECT_EQ(thread::ThreadPool::hardwareInstance().nbThreads(), thread::hardwareConcurrency());
}

TEST(ThreadPool, TaskSubmittedAfterStopIsAbandoned)
{
    auto pool = std::make_unique<thread::ThreadPool>(2);
    pool->stop();
    thread::TaskHandle handle = pool->submit([] {});
    pool.reset();
    EXPECT_THROW(handle.get(), std::future_error);
}

TEST(ThreadPool, ParallelForCoversEveryIndexOnceAndCarriesTheFirstFailure)
{
    std::vector<std::atomic<int>> hits(10000);
    thread::parallelFor(thread::ThreadPool::instance(), hits.size(), 16, [&](std::uint64_t b, std::uint64_t e, std::size_t) {
        for (std::uint64_t i = b; i < e; ++i)
            ++hits[i];
    });
    for (const auto& h : hits)
        ASSERT_EQ(h.load(), 1);
    EXPECT_THROW(thread::parallelFor(thread::ThreadPool::instance(), 10000, 16,
                                     [](std::uint64_t b, std::uint64_t, std::size_t) {
                                         if (b == 0)
                                             throw std::runtime_error("first range");
                                     }),
                 std::runtime_error);
}

TEST(ThreadPool, ParallelForFromAWorkerOfTheSamePoolRunsOnThatWorker)
{
    // With one worker, waiting on the pool from inside it would never return.
    thread::ThreadPool pool(1);
    std::vector<int> hits(1000, 0);
    thread::TaskHandle handle = pool.submit([&] {
        thread::parallelFor(pool, hits.size(), 16, [&](std::uint64_t b, std::uint64_t e, std::size_t) {
            for (std::uint64_t i = b; i < e; ++i)
                ++hits[i];
        });
    });
    handle.get();
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; }));
}

TEST(ParallelSort, OrdersLikeASequentialSortWhateverTheInput)
{
    thread::ThreadPool pool(3);
    std::mt19937 rng(7);
    struct Case {
        const char* name;
        std::size_t size;
        int distinctKeys; // 0: already sorted, -1: reversed
    };
    for (const Case& c : {Case{"empty", 0, 10}, Case{"one", 1, 10}, Case{"below the parallel size", 100, 10},
                          Case{"random", 50000, 1 << 30}, Case{"few distinct keys", 50000, 3},
                          Case{"one key", 50000, 1}, Case{"already sorted", 50000, 0}, Case{"reversed", 50000, -1}}) {
        std::vector<std::pair<int, int>> values(c.size);
        for (std::size_t i = 0; i < c.size; ++i) {
            const int key = c.distinctKeys > 0 ? static_cast<int>(rng() % static_cast<unsigned>(c.distinctKeys))
                            : c.distinctKeys == 0 ? static_cast<int>(i)
                                                  : -static_cast<int>(i);
            values[i] = {key, static_cast<int>(i)};
        }
        std::vector<std::pair<int, int>> expected = values;
        std::sort(expected.begin(), expected.end());
        thread::parallelSort(pool, values, std::less<std::pair<int, int>>(), 64);
        EXPECT_EQ(values, expected) << c.name;
    }
}

TEST(PolynomialSolvers, RootsInTheDocumentedOrder)
{
    for (int precision = 0; precision < 2; ++precision) {
        auto cubic = [&](double a, double b, double c, double d) {
            std::vector<double> roots;
            if (precision == 0) {
                float x[3] = {99, 99, 99};
                const int n = math::solveCubic(float(a), float(b), float(c), float(d), x[0], x[1], x[2]);
                roots.assign(x, x + n);
            } else {
                double x[3] = {99, 99, 99};
                const int n = math::solveCubic(a, b, c, d, x[0], x[1], x[2]);
                roots.assign(x, x + n);
            }
            return roots;
        };
        auto near = [](std::vector<double> got, std::vector<double> want) {
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], want[i], 1e-4);
        };
        near(cubic(1, -6, 11, -6), {1, 3, 2});
        near(cubic(1, 0, 0, -1), {1});
        near(cubic(1, 0, 0, 0), {0});
        near(cubic(1, -4, 5, -2), {2});
        near(cubic(0, 1, -3, 2), {2, 1});
        near(cubic(0, 0, 2, -4), {2});
        near(cubic(0, 0, 0, 0), {});
    }
    double x1 = 7, x2 = 7;
    EXPECT_EQ(math::solveQuadratic(1.0, 0.0, 1.0, x1, x2), 0);
    EXPECT_EQ(x1, 7);
    EXPECT_EQ(math::solveQuadratic(1.0, -2.0, 1.0, x1, x2), 1);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(math::solveQuadratic(NAN, 1.0, 1.0, x1, x2), 0);
    float f1 = 0, f2 = 0;
    EXPECT_EQ(math::solveQuadratic(0.f, 2.f, -4.f, f1, f2), 1);
    EXPECT_EQ(f1, 2.f);
}

TEST(Stats, RecordsOnlyWhileEnabledAndDumpsFixedKeys)
{
    stats::StatsRegistry& registry = stats::StatsRegistry::instance();
    registry.disable();
    std::map<std::string, std::vector<std::string>> sections;
    auto collect = [&](const std::string& key, const std::vector<std::string>& cells) { sections[key] = cells; };
    stats::setNumerical("packing", "nb_uv_tiles", 3u);
    { stats::ScopedTimer timer("packing", "nfp", false); }
    registry.dumpAll(collect);
    EXPECT_TRUE(sections.empty());

    registry.enable();
    stats::setNumerical("packing", "nb_uv_tiles", 4294967295u);
    stats::addCumulative("packing", "fill_factor", 0.0, 1.0);
    { stats::ScopedTimer timer("packing", "nfp", false); }
    registry.dump("packing", collect);
    EXPECT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections["STATS_PACKING_NUMERICAL"], (std::vector<std::string>{"nb_uv_tiles", "4294967295"}));
    EXPECT_EQ(sections["STATS_PACKING_CUMULATIVE"],
              (std::vector<std::string>{"fill_factor", "1.000000", "0.000000", "0.000000", "0.000000"}));
    ASSERT_EQ(sections["STATS_PACKING_TIMING_MS"].size(), 6u);
    EXPECT_EQ(sections["STATS_PACKING_TIMING_MS"][2], "nfp_user");
    EXPECT_TRUE(sections["STATS_PACKING_CUMULATIVE_TIMING_MS"].empty());
    sections.clear();
    registry.dump("packing", collect);
    EXPECT_EQ(sections.size(), 4u);
    EXPECT_TRUE(sections["STATS_PACKING_NUMERICAL"].empty());
    registry.disable();
}

TEST(RayRecords, FreshRaysReachInfinityAndHitNothing)
{
    const float origin[3] = {1, 2, 3}, direction[3] = {0, 0, 2};
    RTCRayHit rayHit{};
    makeRayHit(origin, direction, 0.5f, rayHit);
    EXPECT_EQ(rayHit.ray.tfar, INFINITY);
    EXPECT_EQ(rayHit.ray.tnear, 0.5f);
    EXPECT_EQ(rayHit.ray.dir_z, 2.f);
    EXPECT_EQ(rayHit.ray.mask, 0xFFFFFFFFu);
    EXPECT_EQ(rayHit.hit.geomID, RTC_INVALID_GEOMETRY_ID);
    EXPECT_EQ(rayHit.hit.instID[0], RTC_INVALID_GEOMETRY_ID);
}

extern "C" {
void openblas_set_num_threads(int count);
int openblas_get_num_threads(void);
}

TEST(BlasThreads, ScopesRunBlasOnOneThreadAndGiveTheHostItsSettingBack)
{
    openblas_set_num_threads(3);
    {
        const utilities::blas::SingleThreadedScope outer;
        EXPECT_EQ(openblas_get_num_threads(), 1);
        {
            const utilities::blas::SingleThreadedScope inner;
            EXPECT_EQ(openblas_get_num_threads(), 1);
        }
        EXPECT_EQ(openblas_get_num_threads(), 1) << "the outer scope is still open";
    }
    EXPECT_EQ(openblas_get_num_threads(), 3);
}
