#include "zdkqt/SysInfo.h"

#include "platform/gpu_adapters.h"

#include <QDate>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>

#include <cctype>
#include <memory>

namespace Zdkqt::SysInfo {
namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

// The value of `name` in the current group, matched exactly (case-sensitive).
std::string exactValue(QSettings& store, const QString& name)
{
    for (const QString& key : store.childKeys())
        if (key == name)
            return text(store.value(key).toString());
    return {};
}

// The child group with the greatest base-10 number as its name, or empty.
QString newestNumberedGroup(QSettings& store)
{
    QString chosen;
    long long chosenValue = -1;
    bool taken = false;
    for (const QString& group : store.childGroups()) {
        bool ok = false;
        const long long value = group.toLongLong(&ok, 10);
        if (!ok)
            continue;
        if (!taken || chosenValue < 0 || value > chosenValue) {
            chosen = group;
            chosenValue = value;
            taken = true;
        }
    }
    return chosen;
}

} // namespace

Zdk::Logger& logger()
{
    static Zdk::Logger moduleLogger;
    return moduleLogger;
}

std::vector<GpuAdapterInfo> gpuAdapters(QOpenGLContext* context)
{
    std::vector<GpuAdapterInfo> adapters;
    for (const auto& found : Zdk::Platform::graphicsAdapters(context)) {
        GpuAdapterInfo info;
        info.name = found.name;
        info.vendorId = found.vendorId;
        info.deviceId = found.deviceId;
        info.subsystemId = found.subsystemId;
        info.revisionId = found.revisionId;
        info.dedicatedVideoMemory = found.dedicatedVideoMemory;
        adapters.push_back(std::move(info));
    }
    return adapters;
}

void logGpuAdapters(const std::vector<GpuAdapterInfo>& adapters)
{
    const Zdk::Logger& log = logger();
    log.info("") << "GPU adapters: ";
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const GpuAdapterInfo& adapter = adapters[i];
        log.info("") << "   GPU " << i << ": " << adapter.name;
        log.info("") << "      VendorId: " << adapter.vendorId;
        log.info("") << "      DeviceId: " << adapter.deviceId;
        log.info("") << "      SubsystemId: " << adapter.subsystemId;
        log.info("") << "      RevisionId: " << adapter.revisionId;
        log.info("") << "      DedicatedVideoMemory: " << adapter.dedicatedVideoMemory;
        log.info("") << "      DedicatedSystemMemory: " << adapter.dedicatedSystemMemory;
        log.info("") << "      SharedSystemMemory: " << adapter.sharedSystemMemory;
        if (!adapter.displays.empty()) {
            log.info("") << "      Attached Displays:";
            for (std::size_t d = 0; d < adapter.displays.size(); ++d)
                log.info("") << "      Display " << d << ": " << adapter.displays[d].name;
        }
    }
}

std::uint32_t selectGpu(std::uint32_t number)
{
    return selectGpu(number, gpuAdapters());
}

std::uint32_t selectGpu(std::uint32_t number, const std::vector<GpuAdapterInfo>& adapters)
{
    // Having no adapter to choose from is an ordinary answer, not a fault.
    if (adapters.empty())
        return 0;
    std::uint32_t used = number;
    if (used >= adapters.size()) {
        logger().warning("") << "The requested GPU (number " << number << ") does not exist";
        used = 0;
    }
    logger().info("") << "Using GPU number " << used << ": " << adapters[used].name;
    return used;
}

std::uint64_t dedicatedVideoMemory()
{
    const auto adapters = gpuAdapters();
    return adapters.empty() ? 0 : adapters.front().dedicatedVideoMemory;
}

std::vector<VideoDriverInfo> videoDrivers()
{
    const std::unique_ptr<QSettings> store = Zdk::Platform::videoDriverStore();
    return store ? videoDriversFrom(*store) : std::vector<VideoDriverInfo>{};
}

std::vector<VideoDriverInfo> videoDriversFrom(QSettings& store)
{
    std::vector<VideoDriverInfo> drivers;
    const QStringList outer = {QStringLiteral("CurrentControlSet"), QStringLiteral("Control"), QStringLiteral("Video")};
    for (const QString& group : outer)
        store.beginGroup(group);
    for (const QString& device : store.childGroups()) {
        store.beginGroup(device);
        const QString current = newestNumberedGroup(store);
        if (!current.isEmpty()) {
            store.beginGroup(current);
            VideoDriverInfo info;
            info.driverDate = driverDateToIsoDate(exactValue(store, QStringLiteral("DriverDate")));
            info.driverDescription = exactValue(store, QStringLiteral("DriverDesc"));
            info.driverVersion = exactValue(store, QStringLiteral("DriverVersion"));
            info.releaseVersion = exactValue(store, QStringLiteral("ReleaseVersion"));
            info.vendor = driverVendorFromDescription(info.driverDescription);
            drivers.push_back(std::move(info));
            store.endGroup();
        }
        store.endGroup();
    }
    for (int i = 0; i < outer.size(); ++i)
        store.endGroup();
    return drivers;
}

std::string driverDateToIsoDate(const std::string& driverDate)
{
    if (driverDate.empty())
        return {};
    const QDate date = QDate::fromString(QString::fromStdString(driverDate), QStringLiteral("M-d-yyyy"));
    return date.isValid() ? text(date.toString(Qt::ISODate)) : std::string();
}

GpuVendor driverVendorFromDescription(const std::string& description)
{
    std::string lower = description;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&lower](const char* word) { return lower.find(word) != std::string::npos; };
    if (has("nvidia") || has("geforce"))
        return 18;
    // "ati" also matches words such as "corporation": such names count as AMD.
    if (has("amd") || has("ati"))
        return 3;
    if (has("intel"))
        return 14;
    return 0;
}

OsInfo osInfo()
{
    OsInfo info;
    info.productType = text(QSysInfo::productType());
    info.productVersion = text(QSysInfo::productVersion());
    info.prettyProductName = text(QSysInfo::prettyProductName());
    info.kernelType = text(QSysInfo::kernelType());
    info.kernelVersion = text(QSysInfo::kernelVersion());
    info.cpuArchitecture = text(QSysInfo::currentCpuArchitecture());
    info.processorFamily = 0;
    return info;
}

std::vector<ScreenInfo> screenInfos()
{
    std::vector<ScreenInfo> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        screens.push_back({geometry.width(), geometry.height(), geometry.x(), geometry.y(), text(screen->name()),
                           screen->depth(), screen->refreshRate(), screen->physicalDotsPerInch(),
                           screen->devicePixelRatio()});
    }
    return screens;
}

} // namespace Zdkqt::SysInfo
