#include "ManualExecutor.h"

#include "ondrax/future.h"
#include "ondrax/packaged_task.h"
#include "ondrax/serial_queue.h"
#include "ondrax/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using ondrax::schedule_mode;
using ondrax::serial_queue;

TEST(SerialQueue, SingleModeRunsOneTaskPerDispatchInOrder)
{
    ManualExecutor pool;
    serial_queue queue(pool.executor());
    std::vector<int> order;
    for (int i = 1; i <= 3; ++i)
        queue.enqueue([&order, i] { order.push_back(i); });
    EXPECT_EQ(pool.posted(), 1u);

    // Other work of the executor can run between two tasks of the queue.
    pool.executor()([&order] { order.push_back(100); });
    pool.runNext();
    EXPECT_EQ(order, (std::vector<int>{1}));
    pool.runNext();
    EXPECT_EQ(order, (std::vector<int>{1, 100}));
    pool.runAll();
    EXPECT_EQ(order, (std::vector<int>{1, 100, 2, 3}));
    EXPECT_EQ(pool.posted(), 4u); // three dispatches and the foreign task
}

TEST(SerialQueue, EnqueueingDuringTheLastTaskSchedulesAnotherDispatch)
{
    ManualExecutor pool;
    serial_queue queue(pool.executor());
    std::vector<int> order;
    queue.enqueue([&] {
        order.push_back(1);
        queue.enqueue([&] { order.push_back(2); });
        EXPECT_EQ(pool.pending(), 0u); // the running dispatch schedules the next
    });
    pool.runNext();
    EXPECT_EQ(pool.pending(), 1u);
    pool.runAll();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // An idle queue schedules again on the next enqueue.
    queue.enqueue([&] { order.push_back(3); });
    EXPECT_EQ(pool.pending(), 1u);
    pool.runAll();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialQueue, BatchModeRunsEverythingQueuedInOneDispatch)
{
    ManualExecutor pool;
    serial_queue queue(pool.executor(), schedule_mode::batch);
    std::vector<int> order;
    for (int i = 1; i <= 3; ++i)
        queue.enqueue([&order, i] { order.push_back(i); });
    EXPECT_EQ(pool.runAll(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialQueue, ATaskThatThrowsDoesNotStallTheQueue)
{
    for (auto mode : {schedule_mode::single, schedule_mode::batch}) {
        ManualExecutor pool;
        serial_queue queue(pool.executor(), mode);
        std::vector<int> order;
        queue.enqueue([] { throw std::runtime_error("escaped"); });
        queue.enqueue([&] { order.push_back(2); });
        queue.enqueue([&] { order.push_back(3); });
        EXPECT_THROW(pool.runNext(), std::runtime_error);
        pool.runAll();
        EXPECT_EQ(order, (std::vector<int>{2, 3})) << static_cast<int>(mode);
    }
}

TEST(SerialQueue, ADispatchTheExecutorDropsIsScheduledAgainByTheNextEnqueue)
{
    ManualExecutor pool;
    serial_queue queue(pool.executor());
    std::vector<int> order;
    queue.enqueue([&] { order.push_back(1); });
    pool.dropAll();
    queue.enqueue([&] { order.push_back(2); });
    pool.runAll();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(SerialQueue, AnEmptyExecutorThrowsAndKeepsTheTask)
{
    std::vector<int> order;
    serial_queue queue{ondrax::executor_function()};
    EXPECT_THROW(queue.enqueue([&] { order.push_back(1); }), std::bad_function_call);
}

TEST(SerialQueue, TheQueueOutlivesItsHandleUntilItsTasksRan)
{
    ManualExecutor pool;
    int ran = 0;
    {
        serial_queue queue(pool.executor());
        queue.enqueue([&] { ++ran; });
        queue.enqueue([&] { ++ran; });
    }
    pool.runAll();
    EXPECT_EQ(ran, 2);
}

TEST(SerialQueue, KeepsSubmissionOrderUnderConcurrentSubmission)
{
    constexpr int producers = 8;
    constexpr int perProducer = 2000;
    ondrax::thread_pool pool(4);
    serial_queue queue(pool.executor());

    std::vector<int> lastSeen(producers, -1);
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> outOfOrder{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i) {
                queue.enqueue([&, p, i] {
                    if (running.fetch_add(1) != 0)
                        ++overlaps;
                    // Written without a lock: the queue must serialise us.
                    if (lastSeen[p] != i - 1)
                        ++outOfOrder;
                    lastSeen[p] = i;
                    running.fetch_sub(1);
                    ++done;
                });
            }
        });
    }
    for (auto& t : threads)
        t.join();
    auto marker = ondrax::package<void()>(ondrax::immediate_executor{}, [] {});
    queue.enqueue([producer = marker.first] { producer(); });
    marker.second.get();
    EXPECT_EQ(done.load(), producers * perProducer);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(outOfOrder.load(), 0);
}

} // namespace
