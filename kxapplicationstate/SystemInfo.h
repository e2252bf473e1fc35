#pragma once
// Facts about the machine, the build and this process, for the diagnostic
// report and the memory budgets.
#include <QString>

#include <cstdint>

namespace Zdk {

struct SystemInfo {
    QString osVersion = QStringLiteral("Unknown");
    QString cpuModel = QStringLiteral("Unknown");
    std::uint64_t ram = 0; // bytes; 0 when unknown
    // Bytes of swap: 0 disabled, -1 not bounded.
    std::int64_t swap = 0;
    QString ramText = QStringLiteral("Unknown");
    QString swapText = QStringLiteral("Unknown");
};

struct SoftwareInfo {
    QString projectName;
    QString name;
    QString softwareVersion;
    QString softwareVersionName;
    QString sourcesVersion;
    QString buildArchitecture;
    std::uint32_t buildNumber = 0;
};

struct ProcessMemoryInfo {
    std::uint64_t privateBytes = 0;
    std::uint64_t workingSetSize = 0;
};

// Computed on first call and kept for the life of the process.
SystemInfo systemMemoryInfo();
SoftwareInfo softwareInfo();
// Both fields 0 when the process cannot be queried.
ProcessMemoryInfo processMemoryInfo(const QString& statusPath = QStringLiteral("/proc/self/status"));

QString ramText(std::uint64_t ram);
QString swapText(std::int64_t swap);

} // namespace Zdk
