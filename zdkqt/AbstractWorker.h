#pragma once
// The Qt object that carries one callable to another thread's event loop.
#include <QObject>

namespace Zdk::Concurrent::detail_ {

class AbstractWorker : public QObject {
    Q_OBJECT

public:
    AbstractWorker() = default;

    // Runs the work on the worker's thread, then deletes the worker.
    Q_INVOKABLE virtual void run() = 0;
};

} // namespace Zdk::Concurrent::detail_
