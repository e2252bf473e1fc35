#include "kxapplicationstate/RunTimeInfoReport.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/GlInfo.h"
#include "kxapplicationstate/MemoryBudgets.h"
#include "kxapplicationstate/SystemInfo.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <array>

namespace Zdk {

namespace {

void line(const QString& text)
{
    AppLog::dbgInfo(QStringLiteral("RunTimeInfo"), text);
}

QString hexId(std::uint32_t id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

} // namespace

void logGlInfo()
{
    const GlInfo info = glInfo();
    line(QStringLiteral("glVendor: ") + info.vendor);
    line(QStringLiteral("glRenderer: ") + info.renderer);
    line(QStringLiteral("glVersion: ") + info.version);
    line(QStringLiteral("glslVersion: ") + info.glslVersion);
    line(QStringLiteral("vram: ") + info.videoMemoryText);
    line(QStringLiteral("vram source: ") + videoMemorySourceText(info.videoMemorySource));
    const std::uint64_t budget = videoMemoryBudget();
    if (budget != info.videoMemory)
        line(QStringLiteral("vram budget override: %1MB").arg(budget >> 20));
    static const std::array<const char*, 6> preemptionNames = {"UNKNOWN", "DMA", "Primitive", "Triangle", "Pixel",
                                                               "Instruction"};
    if (info.preemption > 0 && info.preemption < int(preemptionNames.size()))
        line(QStringLiteral("preemption: ") + QLatin1String(preemptionNames[std::size_t(info.preemption)]));
}

void logGpuDeviceReport(const GpuDeviceList& devices)
{
    line(QStringLiteral("Number of detected GPU devices: %1").arg(devices.size()));
    for (std::size_t index = 0; index < devices.size(); ++index) {
        const GpuDevice& device = *devices[index];
        const QString prefix = QStringLiteral("Device[%1] driver-").arg(index);
        line(prefix + QStringLiteral("desc: ") + device.description);
        line(prefix + QStringLiteral("vendorid: 0x%1").arg(hexId(device.vendorId)));
        line(prefix + QStringLiteral("deviceid: 0x%1").arg(hexId(device.deviceId)));
        line(prefix + QStringLiteral("version: ") + device.driverVersionText);
        line(prefix + QStringLiteral("supported: %1").arg(int(device.supported)));
        if (!device.supported)
            continue;
        line(prefix + QStringLiteral("minversion: ") + device.minimumVersionText);
        line(prefix + QStringLiteral("minname: ") + device.minimumName);
        line(prefix + QStringLiteral("minurl: ") + device.minimumUrl);
        line(prefix + QStringLiteral("outdated: %1").arg(int(device.outdated)));
    }
}

void logSystemInfo()
{
    const SystemInfo info = systemMemoryInfo();
    line(QStringLiteral("osVersion: ") + info.osVersion);
    line(QStringLiteral("cpuModel: ") + info.cpuModel);
    line(QStringLiteral("ram: ") + info.ramText);
    line(QStringLiteral("swap: ") + info.swapText);
}

void logSoftwareInfo()
{
    const SoftwareInfo info = softwareInfo();
    line(QStringLiteral("projectName: ") + info.projectName);
    line(QStringLiteral("softwareVersion: ") + info.softwareVersion);
    line(QStringLiteral("softwareVersionName: ") + info.softwareVersionName);
    line(QStringLiteral("buildNumber: %1").arg(info.buildNumber));
    line(QStringLiteral("buildArchitecture: ") + info.buildArchitecture);
    line(QStringLiteral("sourcesVersion: ") + info.sourcesVersion);
}

bool reportGraphicsFromOffscreenContext()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return false;
    logGlInfo();
    context.doneCurrent();
    logGpuDeviceReport(gpuDevices());
    return true;
}

} // namespace Zdk
