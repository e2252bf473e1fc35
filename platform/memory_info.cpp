#include "platform/memory_info.h"

#include <QFile>
#include <QTextStream>

namespace Zdk::Platform {

MemoryInfo memoryInfo(const QString& meminfoPath)
{
    MemoryInfo info;
    QFile file(meminfoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return info;
    // Lines read "Key:   value kB".
    QTextStream in(&file);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        const std::uint64_t bytes = parts[1].toULongLong() * 1024;
        if (parts[0] == QLatin1String("MemTotal:"))
            info.physicalBytes = bytes;
        else if (parts[0] == QLatin1String("SwapTotal:"))
            info.swapBytes = bytes;
    }
    return info;
}

} // namespace Zdk::Platform
