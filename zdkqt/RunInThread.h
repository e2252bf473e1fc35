#pragma once
// Runs one callable on the event loop of a given Qt thread and hands its
// result back as a standard future.
#include "zdkqt/AbstractWorker.h"

#include <QMetaObject>
#include <QThread>

#include <exception>
#include <functional>
#include <future>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Zdk::Concurrent {
namespace detail_ {

template <typename Callable, typename... Args>
class Worker final : public AbstractWorker {
public:
    using Result = std::invoke_result_t<Callable&, Args&...>;

    Worker(std::promise<Result> promise, Callable callable, Args... args)
        : promise_(std::move(promise))
        , callable_(std::move(callable))
        , args_(std::move(args)...)
    {
    }

    void run() override
    {
        // A failure of the work reaches the waiter through the future.
        try {
            if constexpr (std::is_void_v<Result>) {
                std::apply(callable_, args_);
                promise_.set_value();
            } else {
                promise_.set_value(std::apply(callable_, args_));
            }
        } catch (...) {
            promise_.set_exception(std::current_exception());
        }
        delete this;
    }

private:
    std::promise<Result> promise_;
    Callable callable_;
    std::tuple<Args...> args_;
};

} // namespace detail_

// The work runs when `thread` returns to its event loop (at once when it is
// the caller's thread). Never wait on the future from `thread` itself. A null
// thread runs nothing: the future then reports a broken promise.
template <typename Callable, typename... Args>
auto runInThread(QThread* thread, Callable&& callable, Args&&... args)
{
    using WorkerType = detail_::Worker<std::decay_t<Callable>, std::decay_t<Args>...>;
    std::promise<typename WorkerType::Result> promise;
    auto future = promise.get_future();
    if (!thread)
        return future;
    auto* worker = new WorkerType(std::move(promise), std::forward<Callable>(callable), std::forward<Args>(args)...);
    worker->moveToThread(thread);
    if (!QMetaObject::invokeMethod(worker, "run"))
        delete worker;
    return future;
}

} // namespace Zdk::Concurrent
