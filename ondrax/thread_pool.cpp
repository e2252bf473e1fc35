#include "ondrax/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrax {

namespace detail {

class thread_pool_state : public std::enable_shared_from_this<thread_pool_state> {
public:
    // Each worker holds the state, so a worker that the pool's own task
    // detached during shutdown still finds it.
    void start(std::size_t thread_count)
    {
        threads_.reserve(thread_count);
        for (std::size_t i = 0; i < thread_count; ++i)
            threads_.emplace_back([self = shared_from_this()] { self->work(); });
    }

    void post(task<void()> t)
    {
        {
            std::lock_guard lock(mutex_);
            if (!stopping_) {
                queue_.push_back(std::move(t));
                wake_.notify_one();
                return;
            }
        }
        t.reset(); // outside the lock: its destructor may post again
    }

    void shutdown()
    {
        std::deque<task<void()>> dropped;
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropped.swap(queue_);
            threads.swap(threads_);
        }
        wake_.notify_all();
        dropped.clear();
        for (auto& thread : threads) {
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach(); // the caller is this pool's own task
            else if (thread.joinable())
                thread.join();
        }
    }

    std::size_t thread_count()
    {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

private:
    void work()
    {
        for (;;) {
            task<void()> next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            try {
                next();
            } catch (...) {
                // A task that lets an exception escape must not end the worker.
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<task<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace detail

void thread_pool_executor::operator()(task<void()> t) const { state_->post(std::move(t)); }

thread_pool::thread_pool(std::size_t thread_count)
{
    if (thread_count == 0)
        thread_count = std::max(2u, std::thread::hardware_concurrency());
    state_ = std::make_shared<detail::thread_pool_state>();
    state_->start(thread_count);
}

thread_pool::~thread_pool() { shutdown(); }

std::size_t thread_pool::thread_count() const { return state_->thread_count(); }

void thread_pool::shutdown() { state_->shutdown(); }

executor_function default_executor()
{
    static thread_pool system_pool;
    return system_pool.executor();
}

} // namespace ondrax
