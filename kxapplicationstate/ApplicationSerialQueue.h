#pragma once
// Long processes (bakes, scene loading) run here one at a time, each as a
// fibre on the GUI thread, so they can wait on work done elsewhere without
// freezing the interface. The queue announces each process as it starts and
// publishes the features the running process blocks.
#include "kxapplicationstate/ProgressSharedState.h"
#include "ondrax/executor_table.h"
#include "ondrax/future.h"
#include "ondrax/packaged_task.h"

#include <boost/fiber/fiber.hpp>

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string_view>

namespace Zdk {

using BlockedFeatures = int;

struct TaskAttribs {
    // Names the process; the text must outlive the task (a literal).
    using Identifier = std::string_view;

    TaskAttribs(Identifier identifier, std::stop_source stop);
    TaskAttribs(Identifier identifier, BlockedFeatures blocked, std::stop_source stop, std::any userData);

    Identifier identifier;
    BlockedFeatures blockedFeatures = 0;
    ProgressSource progress;
    std::stop_source stop;
};

template <class R>
struct SerialTaskHandle {
    std::stop_token token;
    ondrax::future<R> result;
};

class ApplicationSerialQueue : public QObject {
    Q_OBJECT
public:
    ApplicationSerialQueue();
    ~ApplicationSerialQueue() override;

    // `function` is called as function(std::stop_token, ProgressSource) in a
    // fibre on the GUI thread; its result or exception completes the future.
    // An empty handle once the queue is stopping.
    template <class F>
    auto submit(const TaskAttribs& attribs, F&& function)
    {
        using R = std::invoke_result_t<std::decay_t<F>&, std::stop_token, ProgressSource>;
        if (stopping_)
            return SerialTaskHandle<R>{};
        // The process runs even when its submitter dropped the future (a
        // packaged task alone would then skip it).
        auto shared = std::make_shared<std::decay_t<F>>(std::forward<F>(function));
        auto [producer, future] = ondrax::package<R(std::stop_token, ProgressSource)>(
            ondrax::executorFor(ondrax::ExecutorKind::ThreadPool),
            [shared](std::stop_token stop, ProgressSource progress) { return (*shared)(stop, progress); });
        std::stop_token token = attribs.stop.get_token();
        {
            std::lock_guard hold(mutex_);
            tasks_.push_back(
                {attribs, [producer, shared](std::stop_token stop, ProgressSource progress) {
                     if (producer.valid()) {
                         producer(stop, progress);
                         return;
                     }
                     try {
                         (*shared)(stop, progress);
                     } catch (...) {
                     }
                 }});
        }
        scheduleRunNext();
        return SerialTaskHandle<R>{std::move(token), std::move(future)};
    }

    BlockedFeatures currentBlockedFeatures() const;

public slots:
    void runNext();

signals:
    void currentBlockedFeaturesChanged(int blockedFeatures);
    void processAboutToStart(Zdk::TaskAttribs::Identifier identifier, std::stop_source stop,
                             Zdk::ProgressNotifier progress);

private:
    struct Task {
        TaskAttribs attribs;
        std::function<void(std::stop_token, ProgressSource)> function;
    };

    void scheduleRunNext();
    void startFibre(std::function<void(std::stop_token, ProgressSource)> function, const TaskAttribs& attribs);

    std::deque<Task> tasks_;
    boost::fibers::fiber fibre_;
    bool fibreFinished_ = false;
    bool hasFibre_ = false;
    std::atomic<bool> stopping_{false};
    BlockedFeatures currentBlocked_ = 0;
    mutable std::mutex mutex_;
};

} // namespace Zdk

Q_DECLARE_METATYPE(Zdk::TaskAttribs::Identifier)
Q_DECLARE_METATYPE(std::stop_source)
