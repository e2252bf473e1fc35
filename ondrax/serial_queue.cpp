#include "ondrax/serial_queue.h"

#include <exception>
#include <utility>

namespace ondrax {

namespace detail {

namespace {

// The task that runs one dispatch of a queue. Destroyed unrun (an executor
// shutting down), it clears the queue's running flag so that a later enqueue
// schedules again instead of waiting forever.
class dispatch_task {
public:
    explicit dispatch_task(std::shared_ptr<serial_instance_t> instance) noexcept : instance_(std::move(instance)) {}
    dispatch_task(dispatch_task&& other) noexcept : instance_(std::move(other.instance_)) {}
    dispatch_task(const dispatch_task&) = delete;
    dispatch_task& operator=(const dispatch_task&) = delete;
    dispatch_task& operator=(dispatch_task&&) = delete;
    ~dispatch_task()
    {
        if (instance_)
            instance_->abandon_dispatch();
    }

    void operator()()
    {
        auto instance = std::move(instance_);
        instance->run();
    }

private:
    std::shared_ptr<serial_instance_t> instance_;
};

} // namespace

serial_instance_t::serial_instance_t(executor_function executor, schedule_mode mode)
    : executor_(std::move(executor)),
      run_(mode == schedule_mode::batch ? &serial_instance_t::run_batch : &serial_instance_t::run_single)
{
}

void serial_instance_t::enqueue(task<void()> t)
{
    bool was_running;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(t));
        was_running = std::exchange(running_, true);
    }
    if (!was_running)
        dispatch();
}

void serial_instance_t::run() { (this->*run_)(); }

void serial_instance_t::abandon_dispatch()
{
    std::lock_guard lock(mutex_);
    running_ = false;
}

void serial_instance_t::dispatch()
{
    std::shared_ptr<serial_instance_t> self;
    try {
        self = shared_from_this(); // std::bad_weak_ptr while being destroyed
    } catch (...) {
        abandon_dispatch();
        throw;
    }
    // A dispatch the executor refuses (or throws away) clears the running flag.
    executor_(task<void()>(dispatch_task(std::move(self))));
}

void serial_instance_t::dispatch_if_pending()
{
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            running_ = false;
            return;
        }
    }
    try {
        dispatch();
    } catch (...) {
        // The dispatch was abandoned, so the next enqueue tries again.
    }
}

// A task that throws leaves the queue usable: the next dispatch is scheduled
// before the exception continues to the executor.
void serial_instance_t::run_single()
{
    task<void()> next;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            running_ = false;
            return;
        }
        next = std::move(queue_.front());
        queue_.pop_front();
    }
    try {
        next();
    } catch (...) {
        next.reset();
        dispatch_if_pending();
        throw;
    }
    next.reset();
    dispatch_if_pending();
}

void serial_instance_t::run_batch()
{
    std::deque<task<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    try {
        while (!batch.empty()) {
            auto next = std::move(batch.front());
            batch.pop_front();
            next();
        }
    } catch (...) {
        // Tasks of the batch that did not run yet keep their place in line.
        {
            std::lock_guard lock(mutex_);
            while (!batch.empty()) {
                queue_.push_front(std::move(batch.back()));
                batch.pop_back();
            }
        }
        dispatch_if_pending();
        throw;
    }
    dispatch_if_pending();
}

} // namespace detail

serial_queue::serial_queue(executor_function executor, schedule_mode mode)
    : instance_(std::make_shared<detail::serial_instance_t>(std::move(executor), mode))
{
}

void serial_queue::enqueue(task<void()> t) const { instance_->enqueue(std::move(t)); }

} // namespace ondrax
