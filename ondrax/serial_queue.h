#pragma once

#include "ondrax/executor.h"
#include "ondrax/task.h"

#include <deque>
#include <memory>
#include <mutex>

namespace ondrax {

enum class schedule_mode {
    single = 0, // one task per dispatch: other work of the executor can run in between
    batch = 1,  // every task queued at dispatch time, in one go
};

namespace detail {

// The state behind a serial queue. Every dispatch handed to the executor holds
// it strongly, so it outlives its handles until the last scheduled run ended.
class serial_instance_t : public std::enable_shared_from_this<serial_instance_t> {
public:
    serial_instance_t(executor_function executor, schedule_mode mode);

    void enqueue(task<void()> t);

    // Called by a dispatch: runs the next task or tasks.
    void run();
    // Called when the executor destroyed a dispatch without running it.
    void abandon_dispatch();

private:
    void run_single();
    void run_batch();
    void dispatch();
    void dispatch_if_pending();

    std::mutex mutex_;
    bool running_ = false; // a dispatch is scheduled or running
    std::deque<task<void()>> queue_;
    executor_function executor_;
    void (serial_instance_t::*run_)();
};

} // namespace detail

// Runs its tasks one at a time, in the order they were enqueued, on an
// underlying executor (possibly on different threads of it, one after
// another). Copies share one queue, and a queue is itself an executor.
class serial_queue {
public:
    explicit serial_queue(executor_function executor, schedule_mode mode = schedule_mode::single);

    // May be called from any thread. Throws what the underlying executor
    // throws when a dispatch cannot be handed to it (std::bad_function_call
    // for an empty executor); the task then stays queued for the next
    // enqueue.
    void enqueue(task<void()> t) const;
    void operator()(task<void()> t) const { enqueue(std::move(t)); }

private:
    std::shared_ptr<detail::serial_instance_t> instance_;
};

} // namespace ondrax
