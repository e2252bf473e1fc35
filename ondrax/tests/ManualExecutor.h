#pragma once

#include "ondrax/executor.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

// An executor that keeps its tasks until the test runs or drops them, so a
// test decides exactly when each task runs.
class ManualExecutor {
public:
    ondrax::executor_function executor() const
    {
        return [queue = queue_](ondrax::task<void()> t) {
            std::lock_guard lock(queue->mutex);
            queue->tasks.push_back(std::move(t));
            ++queue->posted;
        };
    }

    std::size_t pending() const
    {
        std::lock_guard lock(queue_->mutex);
        return queue_->tasks.size();
    }

    std::size_t posted() const
    {
        std::lock_guard lock(queue_->mutex);
        return queue_->posted;
    }

    // Runs the oldest task; false when there was none.
    bool runNext()
    {
        ondrax::task<void()> next;
        {
            std::lock_guard lock(queue_->mutex);
            if (queue_->tasks.empty())
                return false;
            next = std::move(queue_->tasks.front());
            queue_->tasks.pop_front();
        }
        next();
        return true;
    }

    std::size_t runAll()
    {
        std::size_t count = 0;
        while (runNext())
            ++count;
        return count;
    }

    // Destroys every waiting task without running it.
    void dropAll()
    {
        std::deque<ondrax::task<void()>> dropped;
        {
            std::lock_guard lock(queue_->mutex);
            dropped.swap(queue_->tasks);
        }
    }

private:
    struct Queue {
        std::mutex mutex;
        std::deque<ondrax::task<void()>> tasks;
        std::size_t posted = 0;
    };
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};
