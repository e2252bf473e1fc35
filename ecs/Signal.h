#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ecs {

namespace detail {

// The listener list of one signal, shared with the connections made on it so
// that a connection released after its signal is gone does nothing.
struct ListenerList {
    using Thunk = void (*)();

    struct Listener {
        const void* instance;
        const void* function; // identity of the connected function and instance type
        Thunk call;           // the type-erased call, cast back by the signal
        std::uint64_t id;     // 0 once disconnected
    };

    std::vector<Listener> listeners;
    std::uint64_t nextId = 1;
    int publishing = 0;
    bool holes = false;

    void disconnectWhere(auto&& matches)
    {
        for (auto& listener : listeners) {
            if (listener.id != 0 && matches(listener)) {
                listener.id = 0;
                holes = true;
            }
        }
        compactIfIdle();
    }

    void compactIfIdle()
    {
        if (publishing == 0 && holes) {
            std::erase_if(listeners, [](const Listener& l) { return l.id == 0; });
            holes = false;
        }
    }
};

} // namespace detail

// What connecting returns: releasing it removes exactly that listener (a
// later connection of the same function and instance is left alone).
class Connection {
public:
    Connection() noexcept = default;
    Connection(std::weak_ptr<detail::ListenerList> list, std::uint64_t id) noexcept
        : list_(std::move(list)), id_(id)
    {
    }

    explicit operator bool() const noexcept { return id_ != 0 && !list_.expired(); }

    void release()
    {
        if (auto list = list_.lock())
            list->disconnectWhere([id = id_](const auto& listener) { return listener.id == id; });
        list_.reset();
        id_ = 0;
    }

private:
    std::weak_ptr<detail::ListenerList> list_;
    std::uint64_t id_ = 0;
};

// A connection that releases itself when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() noexcept = default;
    ScopedConnection(Connection connection) noexcept : connection_(std::move(connection)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other) {
            release();
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    ScopedConnection& operator=(Connection connection) noexcept
    {
        release();
        connection_ = std::move(connection);
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { release(); }

    explicit operator bool() const noexcept { return static_cast<bool>(connection_); }
    void release() noexcept
    {
        try {
            connection_.release();
        } catch (...) {
        }
    }

private:
    Connection connection_;
};

template <class... Args>
class Sink;

// An ordered list of listeners called synchronously, in connection order, on
// the publishing thread. Listeners may connect and disconnect (themselves or
// others) while being called: a listener disconnected during a publication is
// not called any more, one connected during it is called from the next one.
// An exception thrown by a listener leaves the publication.
template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void publish(Args... args) const
    {
        auto list = list_; // the signal may go away in a listener
        ++list->publishing;
        struct Done {
            detail::ListenerList& list;
            ~Done()
            {
                --list.publishing;
                list.compactIfIdle();
            }
        } done{*list};
        const auto count = list->listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            const auto listener = list->listeners[i];
            if (listener.id != 0)
                reinterpret_cast<Call>(listener.call)(listener.instance, args...);
        }
    }

    std::size_t size() const
    {
        return std::count_if(list_->listeners.begin(), list_->listeners.end(),
                             [](const auto& l) { return l.id != 0; });
    }
    bool empty() const { return size() == 0; }

private:
    friend class Sink<Args...>;
    using Call = void (*)(const void*, Args&...);

    std::shared_ptr<detail::ListenerList> list_ = std::make_shared<detail::ListenerList>();
};

// Connects listeners to a signal: a free function, or a member function (or a
// function taking the instance first) with its instance, given by reference
// or pointer. Connecting the same function with the same instance again first
// removes the earlier connection, so a listener is called once per event.
template <class... Args>
class Sink {
public:
    explicit Sink(Signal<Args...>& signal) noexcept : signal_(&signal) {}

    template <auto Candidate, class Instance>
    Connection connect(Instance& instance)
    {
        static_assert(std::is_invocable_v<decltype(Candidate), Instance&, Args&...>,
                      "the listener cannot be called with this signal's arguments");
        return add(&instance, identity<Candidate, Instance>(), reinterpret_cast<detail::ListenerList::Thunk>(&memberCall<Candidate, Instance>));
    }
    template <auto Candidate, class Instance>
    Connection connect(Instance* instance)
    {
        return connect<Candidate>(*instance);
    }
    template <auto Candidate>
    Connection connect()
    {
        static_assert(std::is_invocable_v<decltype(Candidate), Args&...>,
                      "the listener cannot be called with this signal's arguments");
        return add(nullptr, identity<Candidate, void>(), reinterpret_cast<detail::ListenerList::Thunk>(&freeCall<Candidate>));
    }

    template <auto Candidate, class Instance>
    void disconnect(Instance& instance)
    {
        remove(&instance, identity<Candidate, Instance>());
    }
    template <auto Candidate, class Instance>
    void disconnect(Instance* instance)
    {
        disconnect<Candidate>(*instance);
    }
    template <auto Candidate>
    void disconnect()
    {
        remove(nullptr, identity<Candidate, void>());
    }
    // Every listener connected with this instance.
    template <class Instance>
    void disconnect(Instance& instance)
    {
        const void* key = &instance;
        signal_->list_->disconnectWhere([key](const auto& l) { return l.instance == key; });
    }
    void disconnect()
    {
        signal_->list_->disconnectWhere([](const auto&) { return true; });
    }

    bool empty() const { return signal_->empty(); }

private:
    using Call = typename Signal<Args...>::Call;

    template <auto Candidate, class Instance>
    static void memberCall(const void* instance, Args&... args)
    {
        std::invoke(Candidate, *static_cast<Instance*>(const_cast<void*>(instance)), args...);
    }
    template <auto Candidate>
    static void freeCall(const void*, Args&... args)
    {
        std::invoke(Candidate, args...);
    }

    // One distinct address per (function, instance type).
    template <auto Candidate, class Instance>
    static const void* identity()
    {
        static const char tag = 0;
        return &tag;
    }

    Connection add(const void* instance, const void* function, detail::ListenerList::Thunk call)
    {
        auto& list = *signal_->list_;
        remove(instance, function);
        const auto id = list.nextId++;
        list.listeners.push_back({instance, function, call, id});
        return Connection(signal_->list_, id);
    }

    void remove(const void* instance, const void* function)
    {
        signal_->list_->disconnectWhere(
            [&](const auto& l) { return l.instance == instance && l.function == function; });
    }

    Signal<Args...>* signal_;
};

} // namespace ecs
