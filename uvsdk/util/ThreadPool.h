#pragma once
// Fixed-size pools of worker threads serving one first-in first-out queue.

#include "uvsdk/util/RangePartition.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace utilities::thread {

// Waits for one submitted task and hands back the exception it ended with.
// Releasing a handle that still holds a result waits for the task; an exception
// the task stored is then dropped, since a destructor may not throw (use get()
// to receive it).
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::future<void> future) : future_(std::move(future)) {}
    TaskHandle(TaskHandle&&) noexcept = default;
    TaskHandle& operator=(TaskHandle&& other) noexcept;
    TaskHandle(const TaskHandle&) = delete;
    TaskHandle& operator=(const TaskHandle&) = delete;
    ~TaskHandle();

    // Waits, rethrows the task's exception; the handle is empty afterwards.
    // An empty handle throws std::future_error (no_state).
    void get();
    bool valid() const { return future_.valid(); }

private:
    void release() noexcept;
    std::future<void> future_;
};

class ThreadPool {
public:
    // A pool always has at least one worker: asking for none gives one, so a
    // submitted task can never wait forever.
    explicit ThreadPool(std::uint32_t nbWorkers);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    TaskHandle submit(std::function<void()> task);
    std::uint64_t nbThreads() const;
    // Whether the calling thread is one of this pool's workers.
    bool runsOnWorker() const;
    // Terminal: workers leave as soon as they see it; queued tasks are abandoned.
    void stop();

    // The library's pools, created on first use and destroyed at unload.
    static ThreadPool& instance();         // parameterizers: hardware concurrency - 1 (at least 1)
    static ThreadPool& seamerInstance();   // seamers: hardware concurrency - 1 (at least 1)
    static ThreadPool& hardwareInstance(); // visibility and scene loading: hardware concurrency
    static ThreadPool& packerInstance();   // genetic packer: hardware concurrency

private:
    struct State;
    void workerLoop();
    void runNextTask(std::unique_lock<std::mutex>& lock);
    std::unique_ptr<State> state_;
};

// The library's parallel-loop convention: partitions [0, n), submits every
// range but the last, runs the last on the calling thread, then waits for the
// tasks in range order. body(begin, end, rangeIndex) must touch only data of
// its own range. The first exception in range order reaches the caller after
// every task has finished. Called from a worker of the same pool, it runs the
// ranges in order on that worker instead of waiting on its own pool.
void parallelFor(ThreadPool& pool, std::uint64_t n, std::uint64_t minChunk,
                 const std::function<void(std::uint64_t, std::uint64_t, std::size_t)>& body);

// The ranges parallelFor splits [0, n) into for this pool and minimum chunk,
// for loops that size per-range results before they run.
std::vector<Range> parallelRanges(const ThreadPool& pool, std::uint64_t n, std::uint64_t minChunk);

} // namespace utilities::thread
