#include "ManualExecutor.h"

#include "ondrax/future.h"
#include "ondrax/packaged_task.h"
#include "ondrax/thread_pool.h"
#include "ondrax/when_all.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using ondrax::future;
using ondrax::future_errc;
using ondrax::future_error;

int errorCode(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const future_error& e) {
        return e.code();
    } catch (...) {
        return -1;
    }
}

std::string errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Counts how its values travel through continuations.
struct Tracked {
    static inline std::atomic<int> copies{0};
    int value = 0;
    explicit Tracked(int v) : value(v) {}
    Tracked(const Tracked& other) : value(other.value) { ++copies; }
    Tracked(Tracked&& other) noexcept = default;
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
};

TEST(FutureError, MessagesByCode)
{
    EXPECT_STREQ(future_error(1).what(), "broken promise");
    EXPECT_STREQ(future_error(2).what(), "reduction failed");
    EXPECT_STREQ(future_error(3).what(), "no state");
    EXPECT_EQ(future_error(0).what(), nullptr);
    EXPECT_EQ(future_error(future_errc::no_state).code(), 3);
}

TEST(Async, CompletesWithTheResultOrTheThrownException)
{
    ManualExecutor pool;
    auto yes = ondrax::async(pool.executor(), [] { return true; });
    auto no = ondrax::async(pool.executor(), [] { return false; });
    auto fails = ondrax::async(pool.executor(), []() -> bool { throw std::runtime_error("disk full"); });
    EXPECT_FALSE(yes.is_ready());
    EXPECT_EQ(yes.try_get(), nullptr);
    EXPECT_EQ(pool.runAll(), 3u);

    EXPECT_TRUE(yes.get());
    EXPECT_FALSE(no.get());
    EXPECT_EQ(no.exception(), nullptr);
    ASSERT_TRUE(fails.is_ready());
    EXPECT_EQ(errorText(fails.exception()), "disk full");
    EXPECT_THROW(fails.get(), std::runtime_error);
    EXPECT_THROW(fails.try_get(), std::runtime_error);
}

TEST(Async, DroppingEveryFutureBeforeTheTaskRanSkipsTheCallable)
{
    ManualExecutor pool;
    bool called = false;
    ondrax::async(pool.executor(), [&] {
        called = true;
        return true;
    });
    EXPECT_EQ(pool.runAll(), 1u);
    EXPECT_FALSE(called);
}

TEST(Async, ATaskTheExecutorDiscardsBreaksThePromise)
{
    ManualExecutor pool;
    auto result = ondrax::async(pool.executor(), [] { return true; });
    pool.dropAll();
    ASSERT_TRUE(result.is_ready());
    EXPECT_EQ(errorCode(result.exception()), 1);
    EXPECT_EQ(errorText(result.exception()), "broken promise");
}

TEST(Async, AnEmptyExecutorThrowsAndBreaksNothingElse)
{
    EXPECT_THROW(ondrax::async(ondrax::executor_function(), [] { return 1; }), std::bad_function_call);
}

TEST(Async, CapturedStateIsReleasedRightAfterTheCall)
{
    ManualExecutor pool;
    auto buffer = std::make_shared<std::vector<char>>(1024);
    std::weak_ptr<std::vector<char>> watch = buffer;
    auto result = ondrax::async(pool.executor(), [buffer = std::move(buffer)] { return buffer->size(); });
    pool.runAll();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(result.get(), 1024u);
}

TEST(Async, AFutureReturnedByTheCallableIsFlattened)
{
    ManualExecutor outer;
    ManualExecutor inner;
    auto result = ondrax::async(outer.executor(), [&] {
        return ondrax::async(inner.executor(), [] { return std::string("pixels"); });
    });
    static_assert(std::is_same_v<decltype(result), future<std::string>>);
    outer.runAll();
    EXPECT_FALSE(result.is_ready());
    inner.runAll();
    EXPECT_EQ(result.get(), "pixels");
}

TEST(Continuation, RunsInAttachmentOrderOnTheirExecutors)
{
    ManualExecutor pool;
    ManualExecutor main;
    std::vector<std::string> log;
    auto source = ondrax::async(pool.executor(), [] { return 2; });
    auto a = source.then(main.executor(), [&](int v) {
        log.push_back("a" + std::to_string(v));
        return v + 1;
    });
    auto b = source.then(main.executor(), [&](int v) {
        log.push_back("b" + std::to_string(v));
        return v * 10;
    });
    auto c = a.then(main.executor(), [&](int v) {
        log.push_back("c" + std::to_string(v));
        return v;
    });
    EXPECT_EQ(main.pending(), 0u);
    pool.runAll();
    EXPECT_EQ(main.pending(), 2u);
    main.runAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "c3"}));
    EXPECT_EQ(b.get(), 20);
    EXPECT_EQ(c.get(), 3);
}

TEST(Continuation, AttachedToAReadyFutureIsPostedAtOnce)
{
    ManualExecutor main;
    auto ready = ondrax::make_ready_future<int>(5);
    auto next = ready.then(main.executor(), [](int v) { return v * 2; });
    EXPECT_EQ(main.pending(), 1u);
    main.runAll();
    EXPECT_EQ(next.get(), 10);
}

TEST(Continuation, WithoutAnExecutorRunsOnTheFutureOwnExecutor)
{
    ManualExecutor pool;
    ManualExecutor own;
    auto [producer, result] = ondrax::package<int(int)>(own.executor(), [](int x) { return x; });
    auto next = result.then([](int v) { return v + 1; });
    producer(4);
    EXPECT_EQ(own.pending(), 1u);
    own.runAll();
    EXPECT_EQ(next.get(), 5);
    EXPECT_EQ(pool.posted(), 0u);
}

TEST(Continuation, ErrorsSkipValueContinuationsAndReachRecover)
{
    ondrax::immediate_executor now;
    int valueCalls = 0;
    auto failed = ondrax::async(now, []() -> int { throw std::invalid_argument("bad tile"); });
    auto chained = failed.then(now, [&](int v) {
                             ++valueCalls;
                             return v;
                         })
                       .then(now, [&](int v) {
                           ++valueCalls;
                           return std::to_string(v);
                       });
    EXPECT_EQ(valueCalls, 0);
    EXPECT_THROW(chained.get(), std::invalid_argument);

    auto recovered = chained.recover(now, [](future<std::string> f) -> std::optional<std::string> {
        try {
            return f.get();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
    EXPECT_EQ(recovered.get(), std::nullopt);

    // A continuation that throws fails its own future only.
    auto thrower = ondrax::make_ready_future<int>(1).then(now, [](int) -> int { throw std::logic_error("x"); });
    EXPECT_THROW(thrower.get(), std::logic_error);
}

TEST(Continuation, DroppingItsFutureCancelsTheContinuationAndTheWorkBehindIt)
{
    ManualExecutor pool;
    ManualExecutor main;
    bool computed = false;
    bool continued = false;
    {
        auto pending = ondrax::async(pool.executor(), [&] {
                           computed = true;
                           return 1;
                       }).then(main.executor(), [&](int) {
            continued = true;
            return 2;
        });
    }
    pool.runAll();
    main.runAll();
    EXPECT_FALSE(computed);
    EXPECT_FALSE(continued);

    // The same chain, dropped after the work ran but before the continuation.
    computed = false;
    {
        auto pending = ondrax::async(pool.executor(), [&] {
                           computed = true;
                           return 1;
                       }).then(main.executor(), [&](int) {
            continued = true;
            return 2;
        });
        pool.runAll();
    }
    main.runAll();
    EXPECT_TRUE(computed);
    EXPECT_FALSE(continued);
}

TEST(Continuation, ADiscardedContinuationTaskBreaksItsPromise)
{
    ManualExecutor main;
    auto next = ondrax::make_ready_future<int>(1).then(main.executor(), [](int v) { return v; });
    main.dropAll();
    EXPECT_EQ(errorCode(next.exception()), 1);

    auto empty = ondrax::make_ready_future<int>(1).then(ondrax::executor_function(), [](int v) { return v; });
    EXPECT_EQ(errorCode(empty.exception()), 1);
}

TEST(Continuation, DetachedChainsRunToTheirEnd)
{
    ManualExecutor pool;
    ManualExecutor main;
    int stored = 0;
    ondrax::async(pool.executor(), [] { return 3; })
        .then(pool.executor(), [](int v) { return v * 2; })
        .then(main.executor(), [&](int v) { stored = v; })
        .detach();
    pool.runAll();
    main.runAll();
    EXPECT_EQ(stored, 6);
}

TEST(Continuation, TheValueMovesWhenTheContinuationHoldsTheOnlyReference)
{
    ondrax::immediate_executor now;
    ManualExecutor pool;
    Tracked::copies = 0;
    auto moved = ondrax::async(pool.executor(), [] { return Tracked(1); })
                     .then(pool.executor(), [](Tracked t) { return t.value; });
    pool.runAll();
    EXPECT_EQ(moved.get(), 1);
    EXPECT_EQ(Tracked::copies, 0);

    auto kept = ondrax::async(pool.executor(), [] { return Tracked(2); });
    auto copied = kept.then(pool.executor(), [](Tracked t) { return t.value; });
    pool.runAll();
    EXPECT_EQ(copied.get(), 2);
    EXPECT_EQ(kept.get().value, 2);
    EXPECT_EQ(Tracked::copies, 1);
    (void)now;
}

TEST(PackagedTask, CopiesShareOneCallableAndTheLastLostCopyBreaksThePromise)
{
    ondrax::immediate_executor now;
    int calls = 0;
    auto [producer, result] = ondrax::package<int(int)>(now, [&](int x) {
        ++calls;
        return x * 3;
    });
    auto copy = producer;
    copy(5);
    producer(6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result.get(), 15);

    auto [lost, orphan] = ondrax::package<int()>(now, [] { return 1; });
    {
        auto another = lost;
        lost = {};
        EXPECT_FALSE(orphan.is_ready());
    }
    EXPECT_EQ(errorCode(orphan.exception()), 1);
}

TEST(PackagedTask, CallingAfterEveryFutureIsGoneDoesNothing)
{
    ondrax::immediate_executor now;
    int calls = 0;
    auto pair = ondrax::package<void(int)>(now, [&](int) { ++calls; });
    auto producer = pair.first;
    pair.second = {};
    EXPECT_FALSE(producer.valid());
    producer(1);
    EXPECT_EQ(calls, 0);
}

TEST(PackagedTask, FailDropsTheCallableAndStoresTheError)
{
    ondrax::immediate_executor now;
    auto [producer, result] = ondrax::package<int()>(now, [] { return 1; });
    producer.fail(std::make_exception_ptr(std::runtime_error("gone")));
    producer();
    EXPECT_EQ(errorText(result.exception()), "gone");
}

TEST(Future, InvalidFuturesReportNoState)
{
    future<int> empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_THROW(empty.get(), future_error);
    EXPECT_THROW(empty.then([](int v) { return v; }), future_error);
    try {
        empty.wait();
    } catch (const future_error& e) {
        EXPECT_EQ(e.code(), 3);
    }
}

TEST(Future, WaitBlocksUntilAnotherThreadCompletes)
{
    ondrax::thread_pool pool(2);
    std::atomic<bool> release{false};
    auto result = ondrax::async(pool.executor(), [&] {
        while (!release)
            std::this_thread::yield();
        return std::string("done");
    });
    std::thread releaser([&] { release = true; });
    EXPECT_EQ(result.get(), "done");
    releaser.join();

    auto nothing = ondrax::async(pool.executor(), [] {});
    nothing.get();
    EXPECT_TRUE(nothing.try_get());
}

TEST(WhenAll, GathersValuesInInputOrder)
{
    ManualExecutor pool;
    std::vector<future<int>> inputs;
    for (int i = 0; i < 4; ++i)
        inputs.push_back(ondrax::async(pool.executor(), [i] { return i * i; }));
    auto all = ondrax::when_all(std::move(inputs));
    // Finish them in reverse order.
    std::vector<ondrax::task<void()>> tasks;
    while (pool.pending() > 1) {
        EXPECT_FALSE(all.is_ready());
        pool.runNext();
    }
    pool.runNext();
    EXPECT_EQ(all.get(), (std::vector<int>{0, 1, 4, 9}));

    auto none = ondrax::when_all(std::vector<future<int>>{});
    EXPECT_TRUE(none.get().empty());
}

TEST(WhenAll, FailsWithTheErrorOfTheFirstFailedInput)
{
    ondrax::immediate_executor now;
    std::vector<future<void>> inputs;
    inputs.push_back(ondrax::make_ready_future());
    inputs.push_back(ondrax::make_exceptional_future<void>(std::make_exception_ptr(std::runtime_error("one"))));
    inputs.push_back(ondrax::make_exceptional_future<void>(std::make_exception_ptr(std::runtime_error("two"))));
    auto all = ondrax::when_all(std::move(inputs));
    EXPECT_EQ(errorText(all.exception()), "one");
    (void)now;
}

TEST(WhenAll, JoinsFuturesOfDifferentTypes)
{
    ManualExecutor pool;
    auto number = ondrax::async(pool.executor(), [] { return 7; });
    auto text = ondrax::async(pool.executor(), [] { return std::string("seven"); });
    auto both = ondrax::when_all(number, text).then(pool.executor(), [](std::tuple<int, std::string> values) {
        return std::to_string(std::get<0>(values)) + "=" + std::get<1>(values);
    });
    pool.runAll();
    EXPECT_EQ(both.get(), "7=seven");
}

TEST(WhenAll, DroppingTheJoinCancelsInputsNobodyElseHolds)
{
    ManualExecutor pool;
    bool ran = false;
    {
        std::vector<future<int>> inputs;
        inputs.push_back(ondrax::async(pool.executor(), [&] {
            ran = true;
            return 1;
        }));
        auto all = ondrax::when_all(std::move(inputs));
    }
    pool.runAll();
    EXPECT_FALSE(ran);
}

} // namespace
