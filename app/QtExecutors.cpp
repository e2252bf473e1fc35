#include "app/QtExecutors.h"

#include "app/QThreadExecutor.h"
#include "ondrax/executor_table.h"
#include "ondrax/serial_queue.h"

#include <QRunnable>
#include <QThreadPool>

namespace Zdk {

namespace {

class TaskRunnable : public QRunnable {
public:
    explicit TaskRunnable(ondrax::task<void()> task)
        : task_(std::move(task))
    {
        setAutoDelete(true);
    }

    void run() override { task_(); }

private:
    ondrax::task<void()> task_;
};

} // namespace

void qthreadpool_executor::operator()(ondrax::task<void()> task) const
{
    QThreadPool* pool = pool_ != nullptr ? pool_ : QThreadPool::globalInstance();
    pool->start(new TaskRunnable(std::move(task)));
}

ExecutorsScope::ExecutorsScope(QThread* mainThread, QThread* gpuWorkerThread)
{
    using ondrax::ExecutorKind;
    ondrax::setExecutor(ExecutorKind::SerialPool, ondrax::serial_queue(qthreadpool_executor()));
    ondrax::setExecutor(ExecutorKind::MainThread, qthread_executor(mainThread));
    if (gpuWorkerThread != nullptr)
        ondrax::setExecutor(ExecutorKind::GpuWorker, qthread_executor(gpuWorkerThread));
    ondrax::setExecutor(ExecutorKind::ThreadPool, qthreadpool_executor());
}

ExecutorsScope::~ExecutorsScope()
{
    ondrax::resetExecutors();
}

} // namespace Zdk
