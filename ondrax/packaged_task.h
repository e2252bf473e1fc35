#pragma once

#include "ondrax/detail/shared_state.h"
#include "ondrax/executor.h"
#include "ondrax/future.h"
#include "ondrax/task.h"

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace ondrax {

namespace detail {

template <class Signature>
class shared;

// The state of a packaged callable: the future's state plus the callable that
// fills it. The callable is destroyed right after its one call, on the thread
// that made it, so what it captured does not live on in a completed future.
template <class R, class... Args>
class shared<R(Args...)> : public shared_base<unwrap_future_t<R>> {
    using base = shared_base<unwrap_future_t<R>>;

public:
    shared(executor_function executor, task<R(Args...)> fn) : base(std::move(executor)), fn_(std::move(fn)) {}

    void run(Args... args)
    {
        auto fn = take();
        if (!fn)
            return; // already ran (or failed)
        auto self = this->shared_from_this();
        fulfil<unwrap_future_t<R>>(self, [&]() -> R { return fn(std::forward<Args>(args)...); });
    }

    // Drops a callable that has not run and completes the state with error.
    void fail(std::exception_ptr error)
    {
        if (auto fn = take()) {
            fn.reset();
            this->set_exception(std::move(error));
        }
    }

protected:
    // The callable can never run now: release what it captured at once.
    void break_promise() override
    {
        take().reset();
        base::break_promise();
    }

private:
    task<R(Args...)> take()
    {
        std::lock_guard lock(this->mutex_);
        return std::move(fn_);
    }

    task<R(Args...)> fn_;
};

} // namespace detail

template <class Signature>
class packaged_task;

// The producing end of a future: calling it runs the callable at once, in the
// caller's thread, and completes the future. Copies share the one callable
// (only the first call runs it). A packaged task refers to the future's state
// weakly: once every future is gone, calling it does nothing. When the last
// copy goes away uncalled while a future remains, that future reports a
// broken promise.
template <class R, class... Args>
class packaged_task<R(Args...)> {
public:
    using state_type = detail::shared<R(Args...)>;

    packaged_task() noexcept = default;
    explicit packaged_task(const std::shared_ptr<state_type>& state) : promise_(state) {}

    void operator()(Args... args) const
    {
        if (auto state = promise_.lock())
            state->run(std::forward<Args>(args)...);
    }

    void fail(std::exception_ptr error) const
    {
        if (auto state = promise_.lock())
            state->fail(std::move(error));
    }

    // False once every future of the state is gone.
    bool valid() const noexcept { return !promise_.weak().expired(); }

private:
    detail::promise_ref<state_type> promise_;
};

template <class Signature, class F>
auto package(executor_function executor, F&& f)
{
    using R = typename std::function<Signature>::result_type;
    using U = unwrap_future_t<R>;
    auto state = std::make_shared<detail::shared<Signature>>(
        is_future<R>::value ? executor_function(immediate_executor{}) : std::move(executor),
        task<Signature>(std::forward<F>(f)));
    packaged_task<Signature> producer(state);
    return std::pair{std::move(producer), future<U>(std::move(state))};
}

// package with a callable that takes no argument.
template <class F>
    requires(!std::is_function_v<F> && std::is_invocable_v<std::decay_t<F>&>)
auto package(executor_function executor, F&& f)
{
    using R = std::invoke_result_t<std::decay_t<F>&>;
    return package<R()>(std::move(executor), std::forward<F>(f));
}

// Runs f on the executor and returns the future of its result (flattened when
// f returns a future). Never waits. The executor owns the packaged task from
// then on; if it drops it unrun, the future reports a broken promise.
template <class F>
auto async(executor_function executor, F&& f)
{
    auto [producer, result] = package(executor, std::forward<F>(f));
    executor(task<void()>(std::move(producer)));
    return std::move(result);
}

} // namespace ondrax
