#include "zdkqt/RunInThread.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using Zdk::Concurrent::runInThread;

namespace {

// A thread with a running event loop for the duration of a test.
class LoopThread {
public:
    LoopThread() { thread_.start(); }
    ~LoopThread()
    {
        thread_.quit();
        thread_.wait();
    }
    QThread* get() { return &thread_; }

private:
    QThread thread_;
};

} // namespace

TEST(RunInThread, RunsOnTheTargetThreadAndReturnsTheResult)
{
    LoopThread target;
    auto future = runInThread(target.get(), [](int a, int b) { return std::make_pair(a + b, QThread::currentThread()); }, 2, 3);
    const auto [sum, where] = future.get();
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(where, target.get());
}

TEST(RunInThread, VoidWorkAndFailuresReachTheFuture)
{
    LoopThread target;
    bool ran = false;
    runInThread(target.get(), [&ran] { ran = true; }).get();
    EXPECT_TRUE(ran);
    auto failing = runInThread(target.get(), []() -> int { throw std::runtime_error("no texture"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(RunInThread, WorkerIsDeletedAfterItsRun)
{
    LoopThread target;
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    runInThread(target.get(), [held = std::move(token)] { return *held; }).get();
    // The next call is processed only after the first worker deleted itself.
    runInThread(target.get(), [] {}).get();
    EXPECT_TRUE(watch.expired());
}

TEST(RunInThread, CallersOwnThreadRunsAtOnce)
{
    auto future = runInThread(QThread::currentThread(), [] { return 7; });
    ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(future.get(), 7);
}

TEST(RunInThread, NullThreadBreaksThePromise)
{
    auto future = runInThread(nullptr, [] { return 1; });
    try {
        future.get();
        FAIL() << "expected a broken promise";
    } catch (const std::future_error& error) {
        EXPECT_EQ(error.code(), std::future_errc::broken_promise);
    }
}

TEST(RunInThread, WorkerMetaObjectName)
{
    EXPECT_STREQ(Zdk::Concurrent::detail_::AbstractWorker::staticMetaObject.className(),
                 "Zdk::Concurrent::detail_::AbstractWorker");
}
