#pragma once
// Runs the event loop until a condition holds, for tests of queued and
// background work that ends on the GUI thread.
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace Zdk::Testing {

// Whether the condition held before the time-out.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace Zdk::Testing
