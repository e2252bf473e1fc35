#include "meshimport/QtPostProcessThreading.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace Zdk {

QtPostProcessThreading::QtPostProcessThreading(QThreadPool* pool)
    : pool_(pool)
{
}

QtPostProcessThreading::~QtPostProcessThreading()
{
    waitForStartedTasks();
}

void QtPostProcessThreading::waitForStartedTasks()
{
    for (QFuture<bool>& future : futures_) {
        try {
            future.waitForFinished();
        } catch (...) {
            // The batch's owner has had its chance to see this in WaitAll.
        }
    }
}

void QtPostProcessThreading::Prepare(std::uint32_t taskCount, std::uint32_t mutexCount)
{
    waitForStartedTasks();
    futures_.assign(taskCount, QFuture<bool>());
    mutexes_.reset(mutexCount != 0 ? new QMutex[mutexCount] : nullptr);
    mutexCount_ = mutexCount;
}

void QtPostProcessThreading::Run(const std::function<bool()>& task, std::uint32_t slot)
{
    if (slot >= futures_.size())
        return;
    QThreadPool* pool = pool_ != nullptr ? pool_ : QThreadPool::globalInstance();
    futures_[slot] = QtConcurrent::run(pool, std::function<bool()>(task));
}

bool QtPostProcessThreading::WaitAll()
{
    bool any = false;
    std::exception_ptr firstError;
    for (QFuture<bool>& future : futures_) {
        try {
            future.waitForFinished();
            if (future.resultCount() > 0)
                any = future.result() || any;
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
    return any;
}

bool QtPostProcessThreading::Lock(std::int32_t mutex)
{
    if (mutex < 0 || std::uint32_t(mutex) >= mutexCount_)
        return false;
    mutexes_[std::size_t(mutex)].lock();
    return true;
}

bool QtPostProcessThreading::Unlock(std::int32_t mutex)
{
    if (mutex < 0 || std::uint32_t(mutex) >= mutexCount_)
        return false;
    mutexes_[std::size_t(mutex)].unlock();
    return true;
}

} // namespace Zdk
