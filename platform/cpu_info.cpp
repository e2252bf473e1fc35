#include "platform/cpu_info.h"

#include <QFile>
#include <QTextStream>

namespace Zdk::Platform {

CpuIdentity cpuIdentity(const QString& cpuinfoPath)
{
    CpuIdentity identity;
    QFile file(cpuinfoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return identity;
    QTextStream in(&file);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        // A blank line ends the first processor's block.
        if (line.trimmed().isEmpty())
            break;
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("vendor_id"))
            identity.vendor = value;
        else if (key == QLatin1String("cpu family"))
            identity.family = value;
        else if (key == QLatin1String("model"))
            identity.model = value;
    }
    return identity;
}

} // namespace Zdk::Platform
