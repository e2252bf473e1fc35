#pragma once
// Physical memory and swap of this machine. The swap size plays the part of
// the paging file of platforms that have one.
#include <QString>

#include <cstdint>

namespace Zdk::Platform {

struct MemoryInfo {
    std::uint64_t physicalBytes = 0;
    std::uint64_t swapBytes = 0; // 0 when swap is disabled
};

// Reads the "MemTotal" and "SwapTotal" lines of a meminfo file; a missing
// file or line reads as 0.
MemoryInfo memoryInfo(const QString& meminfoPath = QStringLiteral("/proc/meminfo"));

} // namespace Zdk::Platform
