#pragma once
// Facts about the machine for diagnostics: graphics adapters, video drivers,
// the operating system and the screens.
#include "zdkqt/GpuVendorTable.h"
#include "zdkqt/Logger.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QOpenGLContext;
class QSettings;

namespace Zdkqt::SysInfo {

using KeyValueList = std::vector<std::pair<std::string, std::string>>;

struct DisplayInfo {
    std::string name;
    KeyValueList properties;
};

struct GpuAdapterInfo {
    std::string name; // UTF-8
    std::uint32_t vendorId = 0;
    std::uint32_t deviceId = 0;
    std::uint32_t subsystemId = 0;
    std::uint32_t revisionId = 0;
    std::uint64_t dedicatedVideoMemory = 0;
    std::uint64_t dedicatedSystemMemory = 0;
    std::uint64_t sharedSystemMemory = 0;
    KeyValueList properties;
    std::vector<DisplayInfo> displays;
};

struct VideoDriverInfo {
    GpuVendor vendor = 0;
    std::string driverDate; // "yyyy-MM-dd" or empty
    std::string driverDescription;
    std::string driverVersion;
    std::string releaseVersion;
};

struct OsInfo {
    std::string productType;
    std::string productVersion;
    std::string prettyProductName;
    std::string kernelType;
    std::string kernelVersion;
    std::string cpuArchitecture;
    std::int32_t processorFamily = 0;
};

struct ScreenInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string name;
    std::int32_t depth = 0;
    double verticalRefresh = 0.0;
    double physicalDotsPerInch = 0.0;
    double devicePixelRatio = 0.0;
};

// The module's logger; nothing is reported until its owner installs a callback.
Zdk::Logger& logger();

// The machine's graphics adapters, first one first; empty when there is none.
// With a current `context`, the adapter that drives it is named by its renderer.
std::vector<GpuAdapterInfo> gpuAdapters(QOpenGLContext* context = nullptr);
void logGpuAdapters(const std::vector<GpuAdapterInfo>& adapters);
// The number of the adapter to use for `number`: adapter 0 when it does not exist.
std::uint32_t selectGpu(std::uint32_t number);
std::uint32_t selectGpu(std::uint32_t number, const std::vector<GpuAdapterInfo>& adapters);
std::uint64_t dedicatedVideoMemory();

// Video drivers of the platform's driver store; empty where there is none.
std::vector<VideoDriverInfo> videoDrivers();
// Reads the records of a driver store laid out as CurrentControlSet/Control/Video,
// one group per device with numbered subgroups; the highest number is current.
std::vector<VideoDriverInfo> videoDriversFrom(QSettings& store);
// "M-d-yyyy" to "yyyy-MM-dd"; empty when the date is empty or invalid.
std::string driverDateToIsoDate(const std::string& driverDate);
GpuVendor driverVendorFromDescription(const std::string& description);

OsInfo osInfo();
// Needs the GUI application object.
std::vector<ScreenInfo> screenInfos();

} // namespace Zdkqt::SysInfo
