#include "kxapplicationstate/FibrePump.h"

#include <boost/fiber/operations.hpp>

#include <QTimer>

namespace Zdk::FibrePump {

namespace {

// GUI thread only, like the fibres it drives.
int active = 0;
bool armed = false;

void pump()
{
    armed = false;
    if (active == 0)
        return;
    boost::this_fiber::yield();
    if (active > 0 && !armed) {
        armed = true;
        QTimer::singleShot(0, pump);
    }
}

} // namespace

void fibreStarted()
{
    ++active;
    if (!armed) {
        armed = true;
        QTimer::singleShot(0, pump);
    }
}

void fibreEnded()
{
    if (active > 0)
        --active;
}

int activeFibres()
{
    return active;
}

} // namespace Zdk::FibrePump
