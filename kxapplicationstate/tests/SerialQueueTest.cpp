#include "kxapplicationstate/ApplicationSerialQueue.h"
#include "kxapplicationstate/FibrePump.h"

#include <boost/fiber/operations.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zdk {
namespace {

// Runs the event loop until `done` or a few seconds passed.
template <class Predicate>
bool processEventsUntil(Predicate done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(SerialQueue, RunsTasksOneAfterAnotherAsFibresAndAnnouncesEach)
{
    ApplicationSerialQueue queue;
    std::vector<std::string> started;
    std::vector<std::string> log;
    QObject::connect(&queue, &ApplicationSerialQueue::processAboutToStart, &queue,
                     [&](TaskAttribs::Identifier id, std::stop_source, ProgressNotifier) { started.emplace_back(id); });
    std::vector<int> blocked;
    QObject::connect(&queue, &ApplicationSerialQueue::currentBlockedFeaturesChanged, &queue,
                     [&](int features) { blocked.push_back(features); });

    auto first = queue.submit(TaskAttribs("baking", 3, {}, {}), [&](std::stop_token, ProgressSource) {
        log.push_back("first begins");
        // Gives way to the event loop; the second task must still wait.
        for (int i = 0; i < 3; ++i)
            boost::this_fiber::yield();
        log.push_back("first ends");
        return 7;
    });
    auto second = queue.submit(TaskAttribs("baking", 3, {}, {}), [&](std::stop_token, ProgressSource) {
        log.push_back("second");
    });
    ASSERT_TRUE(processEventsUntil([&] { return second.result.is_ready() && blocked.size() == 2u; }));

    EXPECT_EQ(first.result.get(), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends", "second"}));
    EXPECT_EQ(started, (std::vector<std::string>{"baking", "baking"}));
    ASSERT_EQ(blocked.size(), 2u) << "blocked features 3 then 3 are announced once, then 0";
    EXPECT_EQ(blocked[0], 3);
    EXPECT_EQ(blocked[1], 0);
    EXPECT_EQ(queue.currentBlockedFeatures(), 0);
    EXPECT_EQ(FibrePump::activeFibres(), 0);
}

TEST(SerialQueue, CancelledWaitingTaskNeverStartsAndRunningTaskSeesTheStop)
{
    ApplicationSerialQueue queue;
    int announced = 0;
    std::stop_source runningStop;
    QObject::connect(&queue, &ApplicationSerialQueue::processAboutToStart, &queue,
                     [&](TaskAttribs::Identifier, std::stop_source stop, ProgressNotifier) {
                         ++announced;
                         runningStop = stop;
                     });
    bool sawStop = false;
    auto running = queue.submit(TaskAttribs("scene loading", {}), [&](std::stop_token token, ProgressSource) {
        while (!token.stop_requested())
            boost::this_fiber::yield();
        sawStop = true;
    });
    std::stop_source waitingStop;
    bool waitingRan = false;
    auto waiting = queue.submit(TaskAttribs("baking", waitingStop),
                                [&](std::stop_token, ProgressSource) { waitingRan = true; });
    waitingStop.request_stop();

    ASSERT_TRUE(processEventsUntil([&] { return announced == 1; }));
    runningStop.request_stop(); // through the copy handed out with the announcement
    ASSERT_TRUE(processEventsUntil([&] { return running.result.is_ready(); }));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) // let the queue run its next steps
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(waitingRan);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(waiting.result.valid());
}

TEST(SerialQueue, TaskExceptionReachesTheFutureAndQueueGoesOn)
{
    ApplicationSerialQueue queue;
    auto failing = queue.submit(TaskAttribs("baking", {}),
                                [](std::stop_token, ProgressSource) -> int { throw std::runtime_error("bake failed"); });
    auto next = queue.submit(TaskAttribs("baking", {}), [](std::stop_token, ProgressSource) { return 1; });
    ASSERT_TRUE(processEventsUntil([&] { return next.result.is_ready(); }));
    EXPECT_THROW(failing.result.get(), std::runtime_error);
    EXPECT_EQ(next.result.get(), 1);
}

TEST(SerialQueue, DestroyingQueueStopsAndJoinsRunningTask)
{
    bool sawStop = false;
    {
        ApplicationSerialQueue queue;
        bool started = false;
        queue.submit(TaskAttribs("baking", {}), [&](std::stop_token token, ProgressSource) {
            started = true;
            while (!token.stop_requested())
                boost::this_fiber::yield();
            sawStop = true;
        });
        ASSERT_TRUE(processEventsUntil([&] { return started; }));
    }
    EXPECT_TRUE(sawStop);
}

struct ProgressRecord {
    QString id;
    double value;
};

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&state, &ProgressSharedState::progressChanged, &state,
                         [this](const QString& id, double value) { records.push_back({id, value}); });
    }
    ProgressSharedState state;
    std::vector<ProgressRecord> records;
};

TEST_F(Progress, NestedProcessesReportTheirShareOfTheOuterOne)
{
    state.startProcess("A", 4);
    state.startProcess("B", 10);
    records.clear();
    state.updateProgress("B", 5);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, "B");
    EXPECT_DOUBLE_EQ(records[0].value, 0.5);
    EXPECT_EQ(records[1].id, "A");
    EXPECT_DOUBLE_EQ(records[1].value, 0.125);

    records.clear();
    state.endProcess("B", ProcessState::Successed);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, "B");
    EXPECT_DOUBLE_EQ(records[0].value, 1.0);
    EXPECT_EQ(records[1].id, "A");
    EXPECT_DOUBLE_EQ(records[1].value, 0.25);
    EXPECT_DOUBLE_EQ(state.progress("A"), 0.25);
    EXPECT_DOUBLE_EQ(state.progress("B"), 1.0);
}

TEST_F(Progress, EndingOuterProcessEndsInnerOnesInnermostFirst)
{
    std::vector<std::pair<QString, ProcessState>> states;
    QObject::connect(&state, &ProgressSharedState::processStateChanged, &state,
                     [&](const QString& id, ProcessState value) { states.emplace_back(id, value); });
    state.startProcess("A", 2);
    state.startProcess("B", 2);
    state.startProcess("C", 2);
    states.clear();
    state.endProcess("A", ProcessState::Canceled);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].first, "C");
    EXPECT_EQ(states[1].first, "B");
    EXPECT_EQ(states[2].first, "A");
    EXPECT_EQ(states[2].second, ProcessState::Canceled);
}

TEST_F(Progress, IndeterminateAndEdgeCases)
{
    state.startProcess("A", -1);
    EXPECT_DOUBLE_EQ(records.back().value, -1.0);
    EXPECT_DOUBLE_EQ(state.progress("A"), -1.0);
    EXPECT_THROW(state.progress("never started"), std::out_of_range);
    state.endProcess("A", ProcessState::Successed);
    state.updateProgress("A", 3); // nothing running: must not write anywhere
    state.startProcess("empty", 0);
    state.updateProgress("empty", 0);
    EXPECT_DOUBLE_EQ(records.back().value, 1.0) << "a process of no steps";
}

TEST_F(Progress, CallsFromAnotherFibreAreQueued)
{
    ProgressSource source(std::shared_ptr<ProgressSharedState>(&state, [](ProgressSharedState*) {}));
    source.startProcess("A", 2); // same context: at once
    EXPECT_EQ(records.size(), 1u);
    boost::fibers::fiber([&] { source.updateProgress("A", 1); }).join();
    EXPECT_EQ(records.size(), 1u) << "delivered inside the other fibre";
    QCoreApplication::processEvents();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(records.back().value, 0.5);
}

} // namespace
} // namespace Zdk
