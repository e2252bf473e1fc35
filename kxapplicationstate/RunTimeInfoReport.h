#pragma once
// The start-up report of the machine, the build and the GL renderer on the
// diagnostic channel "RunTimeInfo", one line per fact.
#include "kxapplicationstate/GpuDevices.h"

namespace Zdk {

void logGlInfo();
void logGpuDeviceReport(const GpuDeviceList& devices);
void logSystemInfo();
void logSoftwareInfo();

// Makes an off-screen GL context current just long enough to learn and
// report the renderer, then reports the adapters. False when no context could
// be made current (the GL report is then left out).
bool reportGraphicsFromOffscreenContext();

} // namespace Zdk
