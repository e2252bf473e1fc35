#include "app/QThreadExecutor.h"
#include "app/QtExecutors.h"
#include "app/RunningThread.h"
#include "app/SingletonHolder.h"
#include "testing/IsolatedHome.h"

#include "ondrax/executor_table.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <vector>

using namespace Zdk;

namespace {

void spinUntil(const std::function<bool()>& done)
{
    for (int turn = 0; turn < 200 && !done(); ++turn) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

TEST(RunningThread, RunsUnderItsNameAndStopsWhenDestroyed)
{
    QString seenName;
    std::atomic<bool> ran{false};
    {
        RunningThread thread("Preview Thread");
        EXPECT_TRUE(thread.isRunning());
        EXPECT_EQ(thread.stackSize(), 0u);
        qthread_executor executor(&thread);
        executor([&] {
            seenName = QThread::currentThread()->objectName();
            ran = true;
        });
        spinUntil([&] { return ran.load(); });
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(seenName, QStringLiteral("Preview Thread"));
}

TEST(ExecutorsScope, FillsTheTableAndEmptiesItAgain)
{
    RunningThread worker("GPU Worker Thread");
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> done{0};
    QThread* mainThreadSeen = nullptr;
    QString workerSeen;
    {
        ExecutorsScope scope(QThread::currentThread(), &worker);
        ondrax::executorFor(ondrax::ExecutorKind::MainThread)([&] {
            mainThreadSeen = QThread::currentThread();
            ++done;
        });
        ondrax::executorFor(ondrax::ExecutorKind::GpuWorker)([&] {
            workerSeen = QThread::currentThread()->objectName();
            ++done;
        });
        ondrax::executorFor(ondrax::ExecutorKind::ThreadPool)([&] {
            EXPECT_NE(QThread::currentThread(), qApp->thread());
            ++done;
        });
        auto serial = ondrax::executorFor(ondrax::ExecutorKind::SerialPool);
        for (int index = 0; index < 50; ++index)
            serial([&, index] {
                std::lock_guard lock(mutex);
                order.push_back(index);
                ++done;
            });
        spinUntil([&] { return done.load() == 53; });
        QThreadPool::globalInstance()->waitForDone();
    }
    EXPECT_EQ(mainThreadSeen, qApp->thread());
    EXPECT_EQ(workerSeen, QStringLiteral("GPU Worker Thread"));
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_THROW(ondrax::executorFor(ondrax::ExecutorKind::MainThread)([] {}), std::bad_function_call);
}

TEST(RunningThread, KeepsAGivenStackSize)
{
    RunningThread thread("Sized", 1u << 20);
    EXPECT_EQ(thread.stackSize(), 1u << 20);
}

TEST(QThreadExecutor, RunsTasksInPostingOrderOnTheTargetThread)
{
    RunningThread thread("Worker");
    std::mutex mutex;
    std::vector<int> order;
    std::vector<QThread*> threads;
    qthread_executor executor(&thread);
    for (int index = 0; index < 20; ++index)
        executor([&, index] {
            std::lock_guard hold(mutex);
            order.push_back(index);
            threads.push_back(QThread::currentThread());
        });
    spinUntil([&] {
        std::lock_guard hold(mutex);
        return order.size() == 20;
    });
    std::lock_guard hold(mutex);
    ASSERT_EQ(order.size(), 20u);
    for (int index = 0; index < 20; ++index) {
        EXPECT_EQ(order[std::size_t(index)], index);
        EXPECT_EQ(threads[std::size_t(index)], &thread);
    }
}

TEST(QThreadExecutor, ReceiverRefusesOtherEvents)
{
    qthread_executor::event_receiver receiver;
    QEvent other(QEvent::User);
    EXPECT_FALSE(receiver.event(&other));
}

struct Thrower {
    explicit Thrower(int value)
    {
        if (value < 0)
            throw std::runtime_error("refused");
    }
};

TEST(SingletonHolder, FirstCreateWinsAndFailedConstructionLeavesNothing)
{
    using Holder = SingletonHolder<Thrower>;
    EXPECT_THROW(Holder::create(-1), std::runtime_error);
    EXPECT_FALSE(Holder::exists());
    Holder::create(1);
    Thrower* first = Holder::instance();
    Holder::create(2);
    EXPECT_EQ(Holder::instance(), first);
    Holder::destroy();
    Holder::destroy();
    EXPECT_FALSE(Holder::exists());
}

} // namespace
