#include "kxapplicationstate/SystemInfo.h"

#include "kxapplicationstate/ApplicationVersion.h"
#include "platform/memory_info.h"

#include <QFile>
#include <QOperatingSystemVersion>
#include <QSysInfo>

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#ifndef ATELION_SOURCES_VERSION
#define ATELION_SOURCES_VERSION "0000000000000000000000000000000000000000"
#endif

namespace Zdk {

namespace {

QString osVersion()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.majorVersion() < 0 && os.minorVersion() < 0 && os.microVersion() < 0)
        return QStringLiteral("%1 %2").arg(QSysInfo::productType(), QSysInfo::productVersion());
    return QStringLiteral("%1 %2.%3.%4").arg(os.name()).arg(os.majorVersion()).arg(os.minorVersion()).arg(os.microVersion());
}

QString cpuBrand()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int highest = __get_cpuid_max(0x80000000u, nullptr);
    if (highest < 0x80000004u)
        return QStringLiteral("Unknown");
    std::array<char, 49> brand{};
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        unsigned int registers[4] = {};
        __cpuid(0x80000002u + leaf, registers[0], registers[1], registers[2], registers[3]);
        std::memcpy(brand.data() + leaf * 16, registers, 16);
    }
    if (brand[0] == 0)
        return QStringLiteral("Unknown CPU");
    return QString::fromLatin1(brand.data()).trimmed();
#else
    return QStringLiteral("Unknown");
#endif
}

std::uint64_t statusKilobytes(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith(key + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        const std::uint64_t value = parts.value(0).toULongLong(&ok);
        return ok ? value * 1024 : 0;
    }
    return 0;
}

} // namespace

QString ramText(std::uint64_t ram)
{
    return ram == 0 ? QStringLiteral("Couldn't determine the RAM amount") : QStringLiteral("%1 MB").arg(ram >> 20);
}

QString swapText(std::int64_t swap)
{
    if (swap == 0)
        return QStringLiteral("RAM swap disabled");
    if (swap < 0)
        return QStringLiteral("Not bounded");
    return QStringLiteral("%1 MB").arg(swap >> 20);
}

SystemInfo systemMemoryInfo()
{
    static const SystemInfo info = [] {
        SystemInfo result;
        result.osVersion = osVersion();
        result.cpuModel = cpuBrand();
        const Platform::MemoryInfo memory = Platform::memoryInfo();
        result.ram = memory.physicalBytes;
        // Swap plays the part of the paging file here; it is always bounded.
        result.swap = std::int64_t(memory.swapBytes);
        result.ramText = ramText(result.ram);
        result.swapText = swapText(result.swap);
        return result;
    }();
    return info;
}

SoftwareInfo softwareInfo()
{
    static const SoftwareInfo info{
        QStringLiteral("Mattra 3D Tintor by Corvane"),
        QStringLiteral("Mattra 3D Tintor"),
        QStringLiteral("%1.%2.%3").arg(kApplicationVersion.major).arg(kApplicationVersion.minor).arg(kApplicationVersion.patch),
        QString(),
        QStringLiteral(ATELION_SOURCES_VERSION),
        QStringLiteral("x86_64"),
        1,
    };
    return info;
}

ProcessMemoryInfo processMemoryInfo(const QString& statusPath)
{
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray status = file.readAll();
    // Anonymous resident memory and swapped-out pages are what the process owns alone.
    return {statusKilobytes(status, "RssAnon") + statusKilobytes(status, "VmSwap"), statusKilobytes(status, "VmRSS")};
}

} // namespace Zdk
