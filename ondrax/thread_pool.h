#pragma once

#include "ondrax/executor.h"
#include "ondrax/task.h"

#include <cstddef>
#include <memory>

namespace ondrax {

namespace detail {
class thread_pool_state;
}

// Posts tasks to a thread pool. Copies may outlive the pool: a task posted
// after the pool shut down is destroyed unrun.
class thread_pool_executor {
public:
    explicit thread_pool_executor(std::shared_ptr<detail::thread_pool_state> state) noexcept
        : state_(std::move(state))
    {
    }
    void operator()(task<void()> t) const;

private:
    std::shared_ptr<detail::thread_pool_state> state_;
};

// A fixed set of worker threads taking tasks from one queue, first in, first
// out; tasks run concurrently, up to the number of threads.
class thread_pool {
public:
    // Zero threads means one per hardware thread.
    explicit thread_pool(std::size_t thread_count = 0);
    thread_pool(const thread_pool&) = delete;
    thread_pool& operator=(const thread_pool&) = delete;
    ~thread_pool();

    thread_pool_executor executor() const noexcept { return thread_pool_executor(state_); }
    std::size_t thread_count() const;

    // Stops taking tasks, destroys the queued ones unrun (their futures report
    // a broken promise), waits for the running ones and joins the threads.
    // Called from one of the pool's own tasks, it does not wait for that one.
    void shutdown();

private:
    std::shared_ptr<detail::thread_pool_state> state_;
};

// The library's default executor: the process-wide system thread pool, one
// thread per hardware thread, shut down when the program exits.
executor_function default_executor();

} // namespace ondrax
