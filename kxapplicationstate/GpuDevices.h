#pragma once
// The graphics adapters of the machine with a check of each driver against
// the oldest one known to run the application well.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zdk {

struct GlInfo;

struct GpuDevice {
    QString description;
    std::uint32_t vendorId = 0;
    std::uint32_t deviceId = 0;
    QString driverVersionText;
    // High and low halves as the driver reports them; 0 when unknown.
    std::uint64_t driverVersion = 0;
    bool supported = false;
    QString minimumVersionText;
    QString minimumName;
    QString minimumUrl;
    bool outdated = false;
    // What the platform publishes of the adapter's own memory; 0 when it does not.
    std::uint64_t dedicatedVideoMemory = 0;
};

using GpuDeviceList = std::vector<std::unique_ptr<GpuDevice>>;

// Enumerated on first use, and again while the list is empty.
const GpuDeviceList& gpuDevices();
// The device that runs the GL renderer of `gl`, or -1.
int matchingGpuDeviceIndex(const GlInfo& gl, const GpuDeviceList& devices);
QString formatDriverVersion(std::uint32_t high, std::uint32_t low);
// Fills the minimum-driver fields and the verdict from the vendor id,
// description and driver version.
void checkMinimumDriver(GpuDevice& device);

} // namespace Zdk
