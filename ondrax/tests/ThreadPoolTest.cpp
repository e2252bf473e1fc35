#include "ondrax/future.h"
#include "ondrax/packaged_task.h"
#include "ondrax/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int errorCode(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ondrax::future_error& e) {
        return e.code();
    } catch (...) {
        return -1;
    }
}

TEST(ThreadPool, RunsTasksConcurrently)
{
    ondrax::thread_pool pool(2);
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    auto meet = [&] {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        // Only returns when both tasks are in at the same time.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return arrived == 2; });
    };
    auto a = ondrax::async(pool.executor(), meet);
    auto b = ondrax::async(pool.executor(), meet);
    EXPECT_TRUE(a.get());
    EXPECT_TRUE(b.get());
}

TEST(ThreadPool, ShutdownDropsPendingTasksWithoutLeakOrHang)
{
    auto pool = std::make_unique<ondrax::thread_pool>(1);
    std::mutex gate;
    std::unique_lock hold(gate);
    std::atomic<bool> started{false};
    auto blocker = ondrax::async(pool->executor(), [&] {
        started = true;
        std::lock_guard wait(gate);
        return 1;
    });
    while (!started)
        std::this_thread::yield();

    auto capture = std::make_shared<int>(0);
    std::vector<ondrax::future<int>> pending;
    for (int i = 0; i < 10; ++i)
        pending.push_back(ondrax::async(pool->executor(), [capture, i] { return i; }));
    auto executor = pool->executor();

    std::thread closer([&] { pool.reset(); });
    // The running task finishes, the queued ones are destroyed unrun.
    while (capture.use_count() > 1)
        std::this_thread::yield();
    hold.unlock();
    closer.join();

    EXPECT_EQ(blocker.get(), 1);
    for (auto& f : pending)
        EXPECT_EQ(errorCode(f.exception()), 1);

    // An executor copy that outlived its pool drops what it is given.
    auto late = ondrax::async(executor, [] { return 2; });
    EXPECT_EQ(errorCode(late.exception()), 1);
}

TEST(ThreadPool, ATaskMayDestroyItsOwnPool)
{
    auto pool = std::make_shared<std::unique_ptr<ondrax::thread_pool>>(std::make_unique<ondrax::thread_pool>(2));
    auto done = ondrax::async((*pool)->executor(), [pool] { pool->reset(); });
    done.get();
    EXPECT_EQ(*pool, nullptr);
}

TEST(ThreadPool, ATaskThatThrowsDoesNotEndItsWorker)
{
    ondrax::thread_pool pool(1);
    pool.executor()([] { throw std::runtime_error("escaped"); });
    EXPECT_EQ(ondrax::async(pool.executor(), [] { return 3; }).get(), 3);
}

TEST(ThreadPool, DefaultExecutorRunsOnTheSystemPool)
{
    auto caller = std::this_thread::get_id();
    auto worker = ondrax::async(ondrax::default_executor(), [] { return std::this_thread::get_id(); }).get();
    EXPECT_NE(worker, caller);
}

} // namespace
