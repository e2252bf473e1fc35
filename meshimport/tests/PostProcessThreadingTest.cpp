#include "meshimport/QtPostProcessThreading.h"

#include <QThreadPool>
#include <QUnhandledException>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace Zdk {
namespace {

TEST(QtPostProcessThreading, EmptyBatchIsFalseAtOnce)
{
    QtPostProcessThreading handler;
    handler.Prepare(0, 0);
    EXPECT_FALSE(handler.WaitAll());
}

TEST(QtPostProcessThreading, ResultIsTheOrOfAllTasksAfterAllFinished)
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    QtPostProcessThreading handler(&pool);
    std::atomic<int> finished{0};
    handler.Prepare(3, 0);
    const bool results[] = {false, true, false};
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        handler.Run(
            [&finished, result = results[slot], slot] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20 * (3 - slot)));
                ++finished;
                return result;
            },
            slot);
    EXPECT_TRUE(handler.WaitAll());
    EXPECT_EQ(finished.load(), 3);

    handler.Prepare(2, 0);
    handler.Run([] { return false; }, 0);
    handler.Run([] { return false; }, 1);
    EXPECT_FALSE(handler.WaitAll());
}

TEST(QtPostProcessThreading, BatchesResizeSlotsAndMutexes)
{
    QtPostProcessThreading handler;
    handler.Prepare(4, 2);
    EXPECT_EQ(handler.taskCount(), 4u);
    EXPECT_EQ(handler.mutexCount(), 2u);
    EXPECT_TRUE(handler.Lock(1));
    EXPECT_TRUE(handler.Unlock(1));
    EXPECT_FALSE(handler.Lock(2));
    EXPECT_FALSE(handler.Lock(-1));
    handler.Prepare(1, 0);
    EXPECT_EQ(handler.taskCount(), 1u);
    EXPECT_EQ(handler.mutexCount(), 0u);
    EXPECT_FALSE(handler.Lock(0));
    // A slot that never received a task counts as false.
    EXPECT_FALSE(handler.WaitAll());
}

TEST(QtPostProcessThreading, MutexesSerialiseSharedState)
{
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    QtPostProcessThreading handler(&pool);
    constexpr std::uint32_t tasks = 16;
    int counters[2] = {0, 0};
    handler.Prepare(tasks, 2);
    for (std::uint32_t slot = 0; slot < tasks; ++slot)
        handler.Run(
            [&handler, &counters, slot] {
                const std::int32_t mutex = std::int32_t(slot % 2);
                for (int i = 0; i < 10000; ++i) {
                    handler.Lock(mutex);
                    ++counters[mutex];
                    handler.Unlock(mutex);
                }
                return true;
            },
            slot);
    EXPECT_TRUE(handler.WaitAll());
    EXPECT_EQ(counters[0], 80000);
    EXPECT_EQ(counters[1], 80000);
}

TEST(QtPostProcessThreading, ThrowingTaskIsRethrownAfterEveryTaskFinished)
{
    QtPostProcessThreading handler;
    std::atomic<bool> laterFinished{false};
    handler.Prepare(2, 0);
    handler.Run([]() -> bool { throw std::runtime_error("broken step"); }, 0);
    handler.Run(
        [&laterFinished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            laterFinished = true;
            return true;
        },
        1);
    EXPECT_THROW(handler.WaitAll(), QUnhandledException);
    EXPECT_TRUE(laterFinished.load());
}

// Tasks of a batch nobody waited for still hold the batch's mutexes: neither
// a new batch nor the handler's end may free them under the tasks' feet.
TEST(QtPostProcessThreading, MutexesOutliveTheTasksUsingThem)
{
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    std::atomic<int> unlocked{0};
    auto startBatch = [&](QtPostProcessThreading& handler) {
        handler.Prepare(4, 1);
        for (std::uint32_t slot = 0; slot < 4; ++slot)
            handler.Run(
                [&handler, &unlocked] {
                    handler.Lock(0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    handler.Unlock(0);
                    ++unlocked;
                    return true;
                },
                slot);
    };
    {
        QtPostProcessThreading handler(&pool);
        startBatch(handler);
        handler.Prepare(1, 0);
        EXPECT_EQ(unlocked.load(), 4);
        startBatch(handler);
    }
    EXPECT_EQ(unlocked.load(), 8);
}

} // namespace
} // namespace Zdk
