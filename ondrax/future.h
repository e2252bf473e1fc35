#pragma once

#include "ondrax/detail/shared_state.h"
#include "ondrax/executor.h"
#include "ondrax/future_error.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace ondrax {

template <class T>
class future;

template <class T>
struct is_future : std::false_type {};
template <class T>
struct is_future<future<T>> : std::true_type {};

// A callable that returns a future yields a future of the inner value.
template <class R>
struct unwrap_future {
    using type = R;
};
template <class U>
struct unwrap_future<future<U>> {
    using type = U;
};
template <class R>
using unwrap_future_t = typename unwrap_future<R>::type;

namespace detail {

template <class T, class F>
struct then_result {
    using type = std::invoke_result_t<F&, T>;
};
template <class F>
struct then_result<void, F> {
    using type = std::invoke_result_t<F&>;
};

template <class T, bool Recover, class F>
auto continue_with(std::shared_ptr<shared_base<T>> antecedent, executor_function executor, F&& f);

} // namespace detail

// What every future offers, whatever its value type. A future is a cheap,
// copyable handle: copies share one state. The work behind a future is kept
// alive only by futures (and detached chains): once every future of a state
// is gone, pending work and continuations that would fill it are skipped.
template <class T>
class future_base {
public:
    using state_type = detail::shared_base<T>;

    future_base() noexcept = default;
    explicit future_base(std::shared_ptr<state_type> state) noexcept : state_(std::move(state)) {}

    bool valid() const noexcept { return static_cast<bool>(state_); }
    bool is_ready() const { return require().is_ready(); }

    // Blocks the calling thread until the state is ready.
    void wait() const
    {
        auto& state = require();
        if (state.is_ready())
            return;
        struct waiter {
            std::mutex mutex;
            std::condition_variable ready;
            bool done = false;
        };
        auto w = std::make_shared<waiter>();
        state.attach(immediate_executor{}, [w] {
            {
                std::lock_guard lock(w->mutex);
                w->done = true;
            }
            w->ready.notify_all();
        });
        std::unique_lock lock(w->mutex);
        w->ready.wait(lock, [&] { return w->done; });
    }

    // The stored error of a ready state; null while not ready or with a value.
    std::exception_ptr exception() const
    {
        auto& state = require();
        return state.is_ready() ? state.exception() : nullptr;
    }

    // Where continuations attached without an executor run.
    const executor_function& executor() const { return require().executor(); }

    // Lets the work run to its end although nobody waits for the result any
    // more; this handle becomes empty.
    void detach()
    {
        require().keep_alive_until_ready();
        state_.reset();
    }

    // f receives the value (nothing for a future of void) and runs on the
    // executor once this future is ready. An error skips f and reaches the
    // returned future unchanged. When f returns a future, the result is
    // flattened. Dropping every copy of the returned future before f ran
    // cancels f.
    template <class F>
    auto then(executor_function executor, F&& f) const&
    {
        return detail::continue_with<T, false>(require_state(), std::move(executor), std::forward<F>(f));
    }
    template <class F>
    auto then(executor_function executor, F&& f) &&
    {
        require();
        return detail::continue_with<T, false>(std::move(state_), std::move(executor), std::forward<F>(f));
    }
    template <class F>
    auto then(F&& f) const&
    {
        return then(executor(), std::forward<F>(f));
    }
    template <class F>
    auto then(F&& f) &&
    {
        auto own_executor = executor();
        return std::move(*this).then(std::move(own_executor), std::forward<F>(f));
    }

    // f receives this future, ready with a value or an error, and returns the
    // value of the returned future (or a future of it).
    template <class F>
    auto recover(executor_function executor, F&& f) const&
    {
        return detail::continue_with<T, true>(require_state(), std::move(executor), std::forward<F>(f));
    }
    template <class F>
    auto recover(executor_function executor, F&& f) &&
    {
        require();
        return detail::continue_with<T, true>(std::move(state_), std::move(executor), std::forward<F>(f));
    }
    template <class F>
    auto recover(F&& f) const&
    {
        return recover(executor(), std::forward<F>(f));
    }
    template <class F>
    auto recover(F&& f) &&
    {
        auto own_executor = executor();
        return std::move(*this).recover(std::move(own_executor), std::forward<F>(f));
    }

    const std::shared_ptr<state_type>& shared_state() const noexcept { return state_; }

protected:
    state_type& require() const
    {
        if (!state_)
            throw future_error(future_errc::no_state);
        return *state_;
    }
    const std::shared_ptr<state_type>& require_state() const
    {
        require();
        return state_;
    }
    void rethrow_if_failed() const
    {
        if (auto& error = state_->exception())
            std::rethrow_exception(error);
    }

    std::shared_ptr<state_type> state_;
};

template <class T>
class future : public future_base<T> {
public:
    using future_base<T>::future_base;

    // Waits, then gives the value or rethrows the stored error.
    const T& get() const&
    {
        this->wait();
        this->rethrow_if_failed();
        return this->state_->value();
    }

    // Waits, then hands the value over: moved out when this is the last
    // handle, copied otherwise. The handle becomes empty.
    T get() &&
    {
        this->wait();
        this->rethrow_if_failed();
        auto state = std::move(this->state_);
        return detail::take_or_copy(state);
    }

    // Never blocks: null while not ready; rethrows a stored error.
    const T* try_get() const
    {
        auto& state = this->require();
        if (!state.is_ready())
            return nullptr;
        this->rethrow_if_failed();
        return &state.value();
    }
};

template <>
class future<void> : public future_base<void> {
public:
    using future_base<void>::future_base;

    void get() const
    {
        wait();
        rethrow_if_failed();
    }

    // Never blocks: false while not ready; rethrows a stored error.
    bool try_get() const
    {
        if (!require().is_ready())
            return false;
        rethrow_if_failed();
        return true;
    }
};

template <class T, class V>
future<T> make_ready_future(V&& value, executor_function executor = immediate_executor{})
{
    auto state = std::make_shared<detail::shared_base<T>>(std::move(executor));
    state->set_value(detail::stored_t<T>(std::forward<V>(value)));
    return future<T>(std::move(state));
}

inline future<void> make_ready_future(executor_function executor = immediate_executor{})
{
    auto state = std::make_shared<detail::shared_base<void>>(std::move(executor));
    state->set_value(detail::unit{});
    return future<void>(std::move(state));
}

template <class T>
future<T> make_exceptional_future(std::exception_ptr error, executor_function executor = immediate_executor{})
{
    auto state = std::make_shared<detail::shared_base<T>>(std::move(executor));
    state->set_exception(std::move(error));
    return future<T>(std::move(state));
}

namespace detail {

// Completes target with the inner future's outcome once that is ready. The
// target keeps the inner state alive until then.
template <class U>
void forward_future(const std::shared_ptr<shared_base<U>>& target, future<U> inner)
{
    if (!inner.valid())
        throw future_error(future_errc::no_state);
    auto source = inner.shared_state();
    inner = future<U>();
    std::weak_ptr<shared_base<U>> weak_source = source;
    target->set_upstream(source);
    source->attach(immediate_executor{},
                   [promise = promise_ref<shared_base<U>>(target), weak_source]() mutable {
                       auto to = promise.lock();
                       if (!to)
                           return;
                       auto from = weak_source.lock();
                       to->drop_upstream();
                       if (!from)
                           to->set_exception(std::make_exception_ptr(future_error(future_errc::no_state)));
                       else if (from->exception())
                           to->set_exception(from->exception());
                       else
                           to->set_value(take_or_copy(from));
                   });
}

// Runs produce and completes target with what it returns or throws; a
// returned future is forwarded.
template <class U, class Produce>
void fulfil(const std::shared_ptr<shared_base<U>>& target, Produce&& produce) noexcept
{
    using R = decltype(produce());
    try {
        if constexpr (is_future<R>::value) {
            forward_future<U>(target, produce());
        } else if constexpr (std::is_void_v<R>) {
            produce();
            target->set_value(unit{});
        } else {
            target->set_value(produce());
        }
    } catch (...) {
        target->set_exception(std::current_exception());
    }
}

template <class T, bool Recover, class F>
auto continue_with(std::shared_ptr<shared_base<T>> antecedent, executor_function executor, F&& f)
{
    using Fn = std::decay_t<F>;
    using R = typename std::conditional_t<Recover, std::invoke_result<Fn&, future<T>>, then_result<T, Fn>>::type;
    using U = unwrap_future_t<R>;
    using target_type = shared_base<U>;

    // A flattened future completes in whatever thread completes the inner one.
    auto target = std::make_shared<target_type>(is_future<R>::value ? executor_function(immediate_executor{})
                                                                     : executor);
    std::weak_ptr<shared_base<T>> weak_antecedent = antecedent;
    auto keep = antecedent;
    target->set_upstream(std::move(antecedent));
    keep->attach(std::move(executor), [promise = promise_ref<target_type>(target), weak_antecedent,
                                       fn = Fn(std::forward<F>(f))]() mutable {
        auto to = promise.lock();
        if (!to)
            return; // every future of the continuation is gone: cancelled
        auto from = weak_antecedent.lock();
        to->drop_upstream();
        if (!from) {
            to->set_exception(std::make_exception_ptr(future_error(future_errc::no_state)));
            return;
        }
        if constexpr (Recover) {
            fulfil<U>(to, [&]() -> R { return std::invoke(fn, future<T>(std::move(from))); });
        } else if (from->exception()) {
            to->set_exception(from->exception());
        } else if constexpr (std::is_void_v<T>) {
            fulfil<U>(to, [&]() -> R { return std::invoke(fn); });
        } else {
            fulfil<U>(to, [&]() -> R { return std::invoke(fn, take_or_copy(from)); });
        }
    });
    return future<U>(std::move(target));
}

} // namespace detail
} // namespace ondrax
