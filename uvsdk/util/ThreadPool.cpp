#include "uvsdk/util/ThreadPool.h"

#include <algorithm>

namespace utilities::thread {

namespace {

// The pool whose worker runs on this thread, if any.
thread_local const ThreadPool* currentPool = nullptr;

} // namespace

TaskHandle& TaskHandle::operator=(TaskHandle&& other) noexcept
{
    if (this != &other) {
        release();
        future_ = std::move(other.future_);
    }
    return *this;
}

TaskHandle::~TaskHandle()
{
    release();
}

void TaskHandle::release() noexcept
{
    if (!future_.valid())
        return;
    future_.wait();
    try {
        future_.get();
    } catch (...) {
        // Dropped on purpose: callers that care about the failure call get().
    }
}

void TaskHandle::get()
{
    if (!future_.valid())
        throw std::future_error(std::future_errc::no_state);
    std::future<void> f = std::move(future_);
    f.get();
}

struct ThreadPool::State {
    bool running = true;
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::deque<std::packaged_task<void()>> queue;
    std::vector<std::thread> workers;
};

ThreadPool::ThreadPool(std::uint32_t nbWorkers) : state_(std::make_unique<State>())
{
    nbWorkers = std::max<std::uint32_t>(nbWorkers, 1);
    state_->workers.reserve(nbWorkers);
    try {
        for (std::uint32_t i = 0; i < nbWorkers; ++i)
            state_->workers.emplace_back([this] { workerLoop(); });
    } catch (...) {
        // A pool that could start no worker at all would run nothing: report it.
        if (state_->workers.empty())
            throw;
    }
}

ThreadPool::~ThreadPool()
{
    stop();
}

TaskHandle ThreadPool::submit(std::function<void()> task)
{
    std::packaged_task<void()> packaged(std::move(task));
    TaskHandle handle(packaged.get_future());
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back(std::move(packaged));
    }
    state_->wakeUp.notify_one();
    return handle;
}

std::uint64_t ThreadPool::nbThreads() const
{
    return state_->workers.size();
}

void ThreadPool::stop()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->running = false;
    }
    state_->wakeUp.notify_all();
    for (std::thread& worker : state_->workers)
        if (worker.joinable())
            worker.join();
}

bool ThreadPool::runsOnWorker() const
{
    return currentPool == this;
}

void ThreadPool::workerLoop()
{
    currentPool = this;
    std::unique_lock lock(state_->mutex);
    while (state_->running) {
        if (!state_->queue.empty()) {
            runNextTask(lock);
            continue;
        }
        state_->wakeUp.wait(lock, [this] { return !state_->running || !state_->queue.empty(); });
    }
}

void ThreadPool::runNextTask(std::unique_lock<std::mutex>& lock)
{
    std::packaged_task<void()> task = std::move(state_->queue.front());
    state_->queue.pop_front();
    lock.unlock();
    task();
    lock.lock();
    // `task` is destroyed here, with the mutex held, as the queue owns its peers.
}

namespace {
std::uint32_t workersBesideCaller()
{
    return std::max<std::uint32_t>(hardwareConcurrency(), 2) - 1;
}
} // namespace

ThreadPool& ThreadPool::instance()
{
    static ThreadPool pool(workersBesideCaller());
    return pool;
}

ThreadPool& ThreadPool::seamerInstance()
{
    static ThreadPool pool(workersBesideCaller());
    return pool;
}

ThreadPool& ThreadPool::hardwareInstance()
{
    static ThreadPool pool(hardwareConcurrency());
    return pool;
}

ThreadPool& ThreadPool::packerInstance()
{
    static ThreadPool pool(hardwareConcurrency());
    return pool;
}

void parallelFor(ThreadPool& pool, std::uint64_t n, std::uint64_t minChunk,
                 const std::function<void(std::uint64_t, std::uint64_t, std::size_t)>& body)
{
    if (n == 0)
        return;
    const std::vector<Range> ranges = parallelRanges(pool, n, minChunk);
    if (pool.runsOnWorker()) {
        // A worker that waited for tasks of its own pool could wait forever once
        // every worker does the same: the ranges run here, in order.
        std::exception_ptr first;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            try {
                body(ranges[i].first, ranges[i].second, i);
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        if (first)
            std::rethrow_exception(first);
        return;
    }
    std::vector<TaskHandle> handles;
    handles.reserve(ranges.size() - 1);
    for (std::size_t i = 0; i + 1 < ranges.size(); ++i)
        handles.push_back(pool.submit([&body, &ranges, i] { body(ranges[i].first, ranges[i].second, i); }));

    std::exception_ptr first;
    try {
        body(ranges.back().first, ranges.back().second, ranges.size() - 1);
    } catch (...) {
        first = std::current_exception();
    }
    std::exception_ptr earlier;
    for (TaskHandle& handle : handles) {
        try {
            handle.get();
        } catch (...) {
            if (!earlier)
                earlier = std::current_exception();
        }
    }
    if (earlier)
        std::rethrow_exception(earlier);
    if (first)
        std::rethrow_exception(first);
}

std::vector<Range> parallelRanges(const ThreadPool& pool, std::uint64_t n, std::uint64_t minChunk)
{
    return partitionRanges(partitionRange(n, pool.nbThreads() + 1, std::max<std::uint64_t>(minChunk, 1), 1));
}

} // namespace utilities::thread
