#pragma once

#include "ondrax/executor.h"
#include "ondrax/future_error.h"
#include "ondrax/task.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace ondrax::detail {

struct unit {};

template <class T>
using stored_t = std::conditional_t<std::is_void_v<T>, unit, T>;

// Hands a task to an executor from inside a completion. A producer must never
// be hurt by a failing executor: if the executor throws (an empty executor, an
// allocation failure), the task is destroyed unrun and its own future reports
// a broken promise instead.
inline void post_quietly(const executor_function& executor, task<void()> t) noexcept
{
    try {
        executor(std::move(t));
    } catch (...) {
    }
}

// The state shared by a future and whoever produces its result: ready exactly
// once, with a value or an exception, and the continuations to start then.
template <class T>
class shared_base : public std::enable_shared_from_this<shared_base<T>> {
public:
    explicit shared_base(executor_function executor) : executor_(std::move(executor)) {}
    shared_base(const shared_base&) = delete;
    shared_base& operator=(const shared_base&) = delete;
    virtual ~shared_base() = default;

    // Where continuations attached without an executor of their own run.
    const executor_function& executor() const noexcept { return executor_; }

    bool is_ready() const noexcept { return ready_.load(std::memory_order_acquire); }

    // Both return false (and change nothing) when the state was already ready.
    bool set_value(stored_t<T> value)
    {
        return complete([&] { result_.emplace(std::move(value)); });
    }
    bool set_exception(std::exception_ptr error)
    {
        return complete([&] { error_ = std::move(error); });
    }

    // Valid once is_ready() returned true.
    const std::exception_ptr& exception() const noexcept { return error_; }
    stored_t<T>& value() noexcept { return *result_; }

    // Runs t on the executor when the state becomes ready, at once when it is.
    void attach(executor_function executor, task<void()> t)
    {
        {
            std::lock_guard lock(mutex_);
            if (!ready_.load(std::memory_order_relaxed)) {
                continuations_.emplace_back(std::move(executor), std::move(t));
                return;
            }
        }
        post_quietly(executor, std::move(t));
    }

    // A producer that will complete this state later. When the last one goes
    // away before the state is ready, the state fails with a broken promise.
    void retain_promise() noexcept { promises_.fetch_add(1, std::memory_order_relaxed); }
    void release_promise()
    {
        if (promises_.fetch_sub(1, std::memory_order_acq_rel) == 1 && !is_ready())
            break_promise();
    }

    // What this state needs alive until it is ready (the future it continues,
    // the inner future it forwards): dropping this state cancels that work.
    void set_upstream(std::shared_ptr<void> upstream)
    {
        std::shared_ptr<void> old;
        std::lock_guard lock(mutex_);
        old = std::exchange(upstream_, std::move(upstream));
    }
    void drop_upstream()
    {
        std::shared_ptr<void> old;
        std::lock_guard lock(mutex_);
        old = std::move(upstream_);
    }

    // Keeps the state alive until it is ready, whoever else lets it go.
    void keep_alive_until_ready()
    {
        std::lock_guard lock(mutex_);
        if (!ready_.load(std::memory_order_relaxed))
            keep_alive_ = this->shared_from_this();
    }

protected:
    // The last producer is gone: nothing can complete the state any more.
    virtual void break_promise()
    {
        set_exception(std::make_exception_ptr(future_error(future_errc::broken_promise)));
    }

    template <class Store>
    bool complete(Store&& store)
    {
        std::vector<std::pair<executor_function, task<void()>>> continuations;
        std::shared_ptr<void> keep_alive;
        std::shared_ptr<void> upstream;
        {
            std::lock_guard lock(mutex_);
            if (ready_.load(std::memory_order_relaxed))
                return false;
            store();
            ready_.store(true, std::memory_order_release);
            continuations.swap(continuations_);
            keep_alive.swap(keep_alive_);
            upstream.swap(upstream_);
        }
        // Continuations start outside the lock, in attachment order.
        for (auto& [executor, t] : continuations)
            post_quietly(executor, std::move(t));
        return true;
    }

    std::mutex mutex_;

private:
    executor_function executor_;
    std::optional<stored_t<T>> result_;
    std::exception_ptr error_;
    std::atomic<bool> ready_{false};
    std::vector<std::pair<executor_function, task<void()>>> continuations_;
    std::atomic<std::int64_t> promises_{0};
    std::shared_ptr<void> keep_alive_;
    std::shared_ptr<void> upstream_;
};

// One counted producer of a state, held weakly: it never keeps the state (and
// so the work behind it) alive, and losing the last one breaks the promise.
template <class State>
class promise_ref {
public:
    promise_ref() noexcept = default;
    explicit promise_ref(const std::shared_ptr<State>& state) : state_(state) { state->retain_promise(); }
    promise_ref(const promise_ref& other) : state_(other.state_)
    {
        if (auto state = state_.lock())
            state->retain_promise();
    }
    promise_ref(promise_ref&& other) noexcept : state_(std::move(other.state_)) {}
    promise_ref& operator=(promise_ref other) noexcept
    {
        std::swap(state_, other.state_);
        return *this;
    }
    ~promise_ref() { reset(); }

    void reset() noexcept
    {
        if (auto state = state_.lock()) {
            try {
                state->release_promise();
            } catch (...) {
                // Only allocating the broken-promise error can throw; the
                // state then simply stays unready.
            }
        }
        state_.reset();
    }

    std::shared_ptr<State> lock() const noexcept { return state_.lock(); }
    const std::weak_ptr<State>& weak() const noexcept { return state_; }

private:
    std::weak_ptr<State> state_;
};

// Hands the result of a ready state on to a consumer: moved out when the
// consumer holds the only reference left, copied otherwise. A result that
// cannot be copied goes to whichever consumer takes it.
template <class T>
stored_t<T> take_or_copy(std::shared_ptr<shared_base<T>>& state)
{
    auto& value = state->value();
    if constexpr (std::is_copy_constructible_v<stored_t<T>>) {
        if (state.use_count() == 1) {
            // Pairs with the release decrement of whoever let go before us.
            std::atomic_thread_fence(std::memory_order_acquire);
            return std::move(value);
        }
        return value;
    } else {
        return std::move(value);
    }
}

} // namespace ondrax::detail
