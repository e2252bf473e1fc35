#pragma once
// The identity of the first processor, as the kernel reports it.
#include <QString>

namespace Zdk::Platform {

struct CpuIdentity {
    QString vendor; // "AuthenticAMD", "GenuineIntel", ...
    QString family; // decimal text as reported; empty when absent
    QString model;  // decimal text as reported; empty when absent
};

// The "vendor_id", "cpu family" and "model" fields of the first processor of
// a cpuinfo file; fields that are missing stay empty.
CpuIdentity cpuIdentity(const QString& cpuinfoPath = QStringLiteral("/proc/cpuinfo"));

} // namespace Zdk::Platform
