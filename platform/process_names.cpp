#include "platform/process_names.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace Zdk::Platform {

QStringList runningProcessNames()
{
    QDir proc(QStringLiteral("/proc"));
    QList<qulonglong> ids;
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qulonglong id = entry.toULongLong(&isNumber);
        if (isNumber)
            ids.append(id);
    }
    std::sort(ids.begin(), ids.end());
    QStringList names;
    for (const qulonglong id : ids) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(id));
        if (comm.open(QIODevice::ReadOnly | QIODevice::Text))
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
    }
    return names;
}

} // namespace Zdk::Platform
