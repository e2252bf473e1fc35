#pragma once
// Runs post-processing tasks on a Qt thread pool and lends them a numbered
// set of mutexes.
#include "meshimport/PostProcessThreadHandler.h"

#include <QFuture>
#include <QMutex>

#include <memory>
#include <vector>

class QThreadPool;

namespace Zdk {

class QtPostProcessThreading : public PostProcessThreadHandler {
public:
    // Without a pool the tasks go to the global pool, looked up at each start.
    explicit QtPostProcessThreading(QThreadPool* pool = nullptr);
    // Waits for every task still running before the mutexes go.
    ~QtPostProcessThreading() override;

    QtPostProcessThreading(const QtPostProcessThreading&) = delete;
    QtPostProcessThreading& operator=(const QtPostProcessThreading&) = delete;

    // Tasks of the previous batch may still hold its mutexes: they are waited
    // for (their results and exceptions dropped) before the new batch starts.
    void Prepare(std::uint32_t taskCount, std::uint32_t mutexCount) override;
    void Run(const std::function<bool()>& task, std::uint32_t slot) override;
    // Waits for every slot in index order even when one has thrown, then
    // rethrows the first exception (a QUnhandledException for anything that is
    // not a QException). A slot that never received a task counts as false.
    bool WaitAll() override;
    // False for an index outside the batch's mutexes.
    bool Lock(std::int32_t mutex) override;
    bool Unlock(std::int32_t mutex) override;

    std::uint32_t taskCount() const { return std::uint32_t(futures_.size()); }
    std::uint32_t mutexCount() const { return mutexCount_; }

private:
    void waitForStartedTasks();

    QThreadPool* pool_;
    std::vector<QFuture<bool>> futures_;
    std::uint32_t mutexCount_ = 0;
    std::unique_ptr<QMutex[]> mutexes_;
};

} // namespace Zdk
