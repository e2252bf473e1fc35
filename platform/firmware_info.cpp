#include "platform/firmware_info.h"

#include <QFile>

namespace Zdk::Platform {

namespace {

QString readField(const QString& dmiRoot, const char* name)
{
    QFile file(dmiRoot + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

FirmwareInfo firmwareInfo(const QString& dmiRoot)
{
    return {readField(dmiRoot, "board_vendor"), readField(dmiRoot, "board_name"), readField(dmiRoot, "bios_version"),
            readField(dmiRoot, "bios_date")};
}

} // namespace Zdk::Platform
