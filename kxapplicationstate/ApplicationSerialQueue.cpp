#include "kxapplicationstate/ApplicationSerialQueue.h"

#include "kxapplicationstate/FibrePump.h"

#include <boost/fiber/fixedsize_stack.hpp>

#include <QMetaObject>

namespace Zdk {

namespace {

constexpr std::size_t kFibreStackBytes = 128 * 1024;

void registerMetaTypes()
{
    static const bool done = [] {
        qRegisterMetaType<TaskAttribs::Identifier>("TaskAttribs::Identifier");
        qRegisterMetaType<TaskAttribs::Identifier>("Zdk::TaskAttribs::Identifier");
        qRegisterMetaType<std::stop_source>("stop_source");
        qRegisterMetaType<std::stop_source>("std::stop_source");
        return true;
    }();
    (void)done;
}

} // namespace

TaskAttribs::TaskAttribs(Identifier identifier_, std::stop_source stop_)
    : identifier(identifier_)
    , progress(std::make_shared<ProgressSharedState>())
    , stop(std::move(stop_))
{
}

TaskAttribs::TaskAttribs(Identifier identifier_, BlockedFeatures blocked, std::stop_source stop_, std::any userData)
    : identifier(identifier_)
    , blockedFeatures(blocked)
    , progress(std::make_shared<ProgressSharedState>(std::move(userData)))
    , stop(std::move(stop_))
{
}

ApplicationSerialQueue::ApplicationSerialQueue()
{
    registerMetaTypes();
}

ApplicationSerialQueue::~ApplicationSerialQueue()
{
    stopping_ = true;
    {
        std::lock_guard hold(mutex_);
    }
    if (hasFibre_) {
        if (!tasks_.empty())
            tasks_.front().attribs.stop.request_stop();
        if (fibre_.joinable())
            fibre_.join();
        hasFibre_ = false;
    }
    tasks_.clear();
}

BlockedFeatures ApplicationSerialQueue::currentBlockedFeatures() const
{
    std::lock_guard hold(mutex_);
    return hasFibre_ && !fibreFinished_ && !tasks_.empty() ? tasks_.front().attribs.blockedFeatures : 0;
}

void ApplicationSerialQueue::scheduleRunNext()
{
    if (stopping_)
        return;
    // Posted through Qt rather than the executor table: the call is dropped
    // with the queue when the queue goes first.
    QMetaObject::invokeMethod(this, &ApplicationSerialQueue::runNext, Qt::QueuedConnection);
}

void ApplicationSerialQueue::startFibre(std::function<void(std::stop_token, ProgressSource)> function,
                                        const TaskAttribs& attribs)
{
    fibreFinished_ = false;
    fibre_ = boost::fibers::fiber(
        boost::fibers::launch::post, std::allocator_arg, boost::fibers::fixedsize_stack(kFibreStackBytes),
        [this, function = std::move(function), token = attribs.stop.get_token(), progress = attribs.progress] {
            function(token, progress);
            if (!stopping_)
                scheduleRunNext();
            fibreFinished_ = true;
            FibrePump::fibreEnded();
        });
    FibrePump::fibreStarted();
}

void ApplicationSerialQueue::runNext()
{
    if (stopping_)
        return;
    std::unique_lock hold(mutex_);
    if ((!hasFibre_ || fibreFinished_) && !tasks_.empty()) {
        while (!tasks_.empty()
               && (tasks_.front().attribs.stop.stop_requested() || !tasks_.front().function))
            tasks_.pop_front();
        if (!tasks_.empty()) {
            Task& front = tasks_.front();
            auto function = std::move(front.function);
            front.function = nullptr;
            const TaskAttribs attribs = front.attribs;
            if (hasFibre_) {
                fibre_.join();
                hasFibre_ = false;
            }
            startFibre(std::move(function), attribs);
            hasFibre_ = true;
            const bool changed = attribs.blockedFeatures != currentBlocked_;
            currentBlocked_ = attribs.blockedFeatures;
            hold.unlock();
            emit processAboutToStart(attribs.identifier, attribs.stop, attribs.progress);
            if (changed)
                emit currentBlockedFeaturesChanged(currentBlocked_);
            return;
        }
    }
    if (hasFibre_ && fibreFinished_) {
        fibre_.join();
        hasFibre_ = false;
        if (currentBlocked_ != 0) {
            currentBlocked_ = 0;
            hold.unlock();
            emit currentBlockedFeaturesChanged(0);
            return;
        }
    }
}

} // namespace Zdk
