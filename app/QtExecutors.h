#pragma once
// The Qt-based executors of the futures library and their installation in
// the program-wide executor table.
#include "ondrax/executor.h"

class QThread;
class QThreadPool;

namespace Zdk {

// Runs tasks on a QThreadPool (the global one by default); tasks may run
// concurrently, on any of the pool's threads.
class qthreadpool_executor {
public:
    explicit qthreadpool_executor(QThreadPool* pool = nullptr)
        : pool_(pool)
    {
    }

    void operator()(ondrax::task<void()> task) const;

private:
    QThreadPool* pool_;
};

// Fills the executor table for the life of the scope: the serial pool and the
// thread pool over the global Qt thread pool, the main thread's event loop and
// the GPU worker thread. The destructor empties every slot, so it must end
// before the worker threads are stopped.
class ExecutorsScope {
public:
    explicit ExecutorsScope(QThread* mainThread, QThread* gpuWorkerThread);
    ~ExecutorsScope();
    ExecutorsScope(const ExecutorsScope&) = delete;
    ExecutorsScope& operator=(const ExecutorsScope&) = delete;
};

} // namespace Zdk
