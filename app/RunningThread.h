#pragma once
// A named worker thread that runs its event loop from construction until it
// is destroyed. Work reaches it through objects moved to it, queued signals
// and posted events; the thread itself runs nothing else.
#include <QThread>

namespace Zdk {

class RunningThread : public QThread {
    Q_OBJECT
public:
    // The name (Latin-1) is the object name and the operating-system thread
    // name; a stack size of 0 keeps the platform's default.
    explicit RunningThread(const char* name, uint stackSize = 0);
    // Asks the loop to exit with 0 and joins without time-out: every object
    // living on the thread must be gone or moved before.
    ~RunningThread() override;

protected:
    void run() override;
};

} // namespace Zdk
