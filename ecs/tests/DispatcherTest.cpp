#include "ecs/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct RedrawEvent {
    unsigned mask = 3;
};
struct Ping {
    int n = 0;
};

struct Listener {
    std::string name;
    std::vector<std::string>* log;
    void onRedraw(const RedrawEvent& e) { log->push_back(name + ":" + std::to_string(e.mask)); }
    void onPing(Ping& p) { log->push_back(name + " ping " + std::to_string(p.n)); }
};

std::vector<std::string> freeLog;
void freeRedraw(RedrawEvent& e) { freeLog.push_back("free:" + std::to_string(e.mask)); }

TEST(Dispatcher, TriggerCallsListenersAtOnceInConnectionOrder)
{
    ecs::World world;
    std::vector<std::string> log;
    Listener a{"a", &log};
    Listener b{"b", &log};
    auto sink = world.dispatcher().sink<RedrawEvent>();
    sink.connect<&Listener::onRedraw>(b);
    sink.connect<&Listener::onRedraw>(a);
    world.dispatcher().trigger(RedrawEvent{8});
    world.dispatcher().trigger<RedrawEvent>(); // default-constructed
    const RedrawEvent constant{16};
    world.dispatcher().trigger(constant);
    EXPECT_EQ(log, (std::vector<std::string>{"b:8", "a:8", "b:3", "a:3", "b:16", "a:16"}));

    freeLog.clear();
    sink.connect<&freeRedraw>();
    sink.connect<&freeRedraw>();
    world.dispatcher().trigger(RedrawEvent{1});
    EXPECT_EQ(freeLog, (std::vector<std::string>{"free:1"}));
}

TEST(Dispatcher, ConnectingTheSameListenerAgainKeepsOneAtTheEnd)
{
    ecs::Dispatcher dispatcher;
    std::vector<std::string> log;
    Listener a{"a", &log};
    Listener b{"b", &log};
    auto sink = dispatcher.sink<RedrawEvent>();
    sink.connect<&Listener::onRedraw>(a);
    sink.connect<&Listener::onRedraw>(&b);
    sink.connect<&Listener::onRedraw>(a);
    dispatcher.trigger(RedrawEvent{1});
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1"}));

    // The same instance with another function is another listener.
    dispatcher.sink<Ping>().connect<&Listener::onPing>(a);
    log.clear();
    dispatcher.trigger(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"a ping 2"}));
}

TEST(Dispatcher, ConnectionsDisconnectByReleaseScopeOrPair)
{
    ecs::Dispatcher dispatcher;
    std::vector<std::string> log;
    Listener a{"a", &log};
    Listener b{"b", &log};
    Listener c{"c", &log};
    auto sink = dispatcher.sink<RedrawEvent>();
    ecs::Connection stale = sink.connect<&Listener::onRedraw>(a);
    ecs::Connection current = sink.connect<&Listener::onRedraw>(a); // replaces the first
    {
        ecs::ScopedConnection scoped = sink.connect<&Listener::onRedraw>(b);
        sink.connect<&Listener::onRedraw>(c);
        dispatcher.trigger(RedrawEvent{1});
    }
    stale.release(); // releases nothing: its listener was replaced already
    dispatcher.trigger(RedrawEvent{2});
    sink.disconnect<&Listener::onRedraw>(c);
    dispatcher.trigger(RedrawEvent{3});
    current.release();
    dispatcher.trigger(RedrawEvent{4});
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1", "a:2", "c:2", "a:3"}));
    EXPECT_TRUE(sink.empty());

    // Releasing after the dispatcher is gone is harmless.
    ecs::ScopedConnection late;
    {
        ecs::Dispatcher shortLived;
        late = shortLived.sink<Ping>().connect<&Listener::onPing>(a);
    }
    late.release();
}

struct SelfRemoving {
    ecs::Dispatcher* dispatcher;
    std::vector<std::string>* log;
    std::string name;
    SelfRemoving* victim = nullptr;
    void onPing(Ping&)
    {
        log->push_back(name);
        if (victim)
            dispatcher->sink<Ping>().disconnect<&SelfRemoving::onPing>(*victim);
        dispatcher->sink<Ping>().disconnect<&SelfRemoving::onPing>(*this);
    }
};

TEST(Dispatcher, ListenersMayDisconnectDuringATrigger)
{
    ecs::Dispatcher dispatcher;
    std::vector<std::string> log;
    SelfRemoving first{&dispatcher, &log, "first"};
    SelfRemoving second{&dispatcher, &log, "second"};
    SelfRemoving third{&dispatcher, &log, "third"};
    first.victim = &second; // disconnected before its turn: not called
    auto sink = dispatcher.sink<Ping>();
    sink.connect<&SelfRemoving::onPing>(first);
    sink.connect<&SelfRemoving::onPing>(second);
    sink.connect<&SelfRemoving::onPing>(third);
    dispatcher.trigger(Ping{});
    dispatcher.trigger(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
}

TEST(Dispatcher, QueuedEventsWaitForUpdateAndSurviveAThrowingListener)
{
    ecs::Dispatcher dispatcher;
    std::vector<int> seen;
    struct Picky {
        std::vector<int>* seen;
        void onPing(const Ping& p)
        {
            if (p.n == 2)
                throw std::runtime_error("refused");
            seen->push_back(p.n);
        }
    } picky{&seen};
    dispatcher.sink<Ping>().connect<&Picky::onPing>(picky);
    dispatcher.enqueue<Ping>(1);
    dispatcher.enqueue(Ping{2});
    dispatcher.enqueue<Ping>(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(dispatcher.queued<Ping>(), 3u);
    EXPECT_THROW(dispatcher.update<Ping>(), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(dispatcher.queued<Ping>(), 1u); // event 3 is still there
    dispatcher.update();
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));

    dispatcher.enqueue<Ping>(4);
    dispatcher.clear();
    dispatcher.update();
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

} // namespace
