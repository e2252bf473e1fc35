#include "app/QThreadExecutor.h"

#include <QCoreApplication>
#include <QThread>

namespace Zdk {

qthread_executor::executor_event::executor_event(QThread* thread)
    : QEvent(QEvent::User)
    , receiver(std::make_unique<event_receiver>())
{
    receiver->moveToThread(thread);
}

qthread_executor::executor_event::~executor_event()
{
    // The receiver lives in the target thread and is deleted there, right
    // after its only event.
    receiver.reset();
}

bool qthread_executor::event_receiver::event(QEvent* event)
{
    auto* posted = dynamic_cast<executor_event*>(event);
    if (posted == nullptr)
        return false;
    posted->task();
    return true;
}

void qthread_executor::operator()(ondrax::task<void()> task) const
{
    ondrax::task<void()> holder = std::move(task);
    auto event = std::make_unique<executor_event>(thread_);
    event->task = std::move(holder);
    event_receiver* receiver = event->receiver.get();
    QCoreApplication::postEvent(receiver, event.release(), Qt::NormalEventPriority);
}

} // namespace Zdk
