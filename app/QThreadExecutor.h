#pragma once
// Runs tasks of the futures library on a chosen QThread: each task travels
// inside a posted event to a receiver living in that thread.
#include "ondrax/executor.h"

#include <QEvent>
#include <QObject>

#include <memory>

class QThread;

namespace Zdk {

class qthread_executor {
public:
    explicit qthread_executor(QThread* thread)
        : thread_(thread)
    {
    }

    void operator()(ondrax::task<void()> task) const;

    class event_receiver : public QObject {
    public:
        bool event(QEvent* event) override;
    };

    class executor_event : public QEvent {
    public:
        explicit executor_event(QThread* thread);
        ~executor_event() override;

        ondrax::task<void()> task;
        std::unique_ptr<event_receiver> receiver;
    };

private:
    QThread* thread_;
};

} // namespace Zdk
