#include "zdkqt/SingleInstance.h"

#include "platform/processes.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Zdk {

bool isSingleInstance()
{
    const QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    if (baseName.isEmpty())
        return false;
    return Platform::countProcessesByExecutableName(baseName) == 1;
}

} // namespace Zdk
