#pragma once
// The main board and its firmware, as the kernel's DMI tables describe them.
#include <QString>

namespace Zdk::Platform {

struct FirmwareInfo {
    QString boardVendor;
    QString boardName;
    QString biosVersion;
    QString biosDate; // "MM/dd/yyyy" as the firmware states it; empty when unknown
};

// Reads board_vendor, board_name, bios_version and bios_date below
// `dmiRoot`; files that are missing or unreadable give empty fields.
FirmwareInfo firmwareInfo(const QString& dmiRoot = QStringLiteral("/sys/class/dmi/id"));

} // namespace Zdk::Platform
