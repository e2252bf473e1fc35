#pragma once

#include "ecs/Signal.h"
#include "ecs/TypeIndex.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ecs {

// Application events as plain structures, delivered to the listeners of
// their type. trigger delivers at once, on the calling thread, in connection
// order; enqueue keeps an event until update delivers it, on the thread that
// calls update. An exception thrown by a listener leaves the delivery: later
// listeners are not called for that event, and queued events that were not
// delivered yet stay queued. Not thread-safe.
class Dispatcher {
public:
    Dispatcher() = default;
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // The listeners of an event type; listeners take E& or const E&.
    template <class E>
    Sink<E&> sink()
    {
        return Sink<E&>(handler<E>().signal);
    }

    template <class E>
    void trigger(E&& event)
    {
        using T = std::remove_cvref_t<E>;
        if constexpr (std::is_const_v<std::remove_reference_t<E>>) {
            T copy(event);
            handler<T>().signal.publish(copy);
        } else {
            handler<T>().signal.publish(event);
        }
    }

    // Delivers a default-constructed event.
    template <class E>
    void trigger()
    {
        E event{};
        handler<E>().signal.publish(event);
    }

    template <class E, class... A>
    void enqueue(A&&... args)
    {
        if constexpr (std::is_aggregate_v<E>)
            handler<E>().queue.push_back(E{std::forward<A>(args)...});
        else
            handler<E>().queue.emplace_back(std::forward<A>(args)...);
    }
    template <class E>
    void enqueue(E&& event)
    {
        handler<std::remove_cvref_t<E>>().queue.push_back(std::forward<E>(event));
    }

    // Delivers the queued events of one type, oldest first. Events queued by
    // the listeners meanwhile wait for the next update.
    template <class E>
    void update()
    {
        handler<E>().deliverQueued();
    }

    // Delivers the queued events of every type, types in the order they were
    // first used.
    void update();

    template <class E>
    void clear()
    {
        handler<E>().queue.clear();
    }
    void clear();

    template <class E>
    std::size_t queued()
    {
        return handler<E>().queue.size();
    }

private:
    struct HandlerBase {
        virtual ~HandlerBase() = default;
        virtual void deliverQueued() = 0;
        virtual void clearQueue() = 0;
    };

    template <class E>
    struct Handler final : HandlerBase {
        Signal<E&> signal;
        std::vector<E> queue;

        void deliverQueued() override
        {
            auto events = std::move(queue);
            queue.clear();
            std::size_t delivered = 0;
            try {
                for (; delivered < events.size(); ++delivered)
                    signal.publish(events[delivered]);
            } catch (...) {
                // Keep what was not delivered, ahead of anything queued since.
                queue.insert(queue.begin(), std::make_move_iterator(events.begin() + delivered + 1),
                             std::make_move_iterator(events.end()));
                throw;
            }
        }
        void clearQueue() override { queue.clear(); }
    };

    template <class E>
    Handler<E>& handler()
    {
        const auto index = typeIndex<E>();
        if (index >= handlers_.size())
            handlers_.resize(index + 1);
        auto& slot = handlers_[index];
        if (!slot) {
            slot = std::make_unique<Handler<E>>();
            creationOrder_.push_back(index);
        }
        return static_cast<Handler<E>&>(*slot);
    }

    std::vector<std::unique_ptr<HandlerBase>> handlers_; // by type index
    std::vector<std::size_t> creationOrder_;
};

} // namespace ecs
