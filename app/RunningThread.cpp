#include "app/RunningThread.h"

#include <QDeadlineTimer>

namespace Zdk {

RunningThread::RunningThread(const char* name, uint stackSize)
    : QThread(nullptr)
{
    setObjectName(QString::fromLatin1(name));
    if (stackSize != 0)
        setStackSize(stackSize);
    start(QThread::InheritPriority);
}

RunningThread::~RunningThread()
{
    exit(0);
    wait(QDeadlineTimer(QDeadlineTimer::Forever, Qt::CoarseTimer));
}

void RunningThread::run()
{
    exec();
}

} // namespace Zdk
