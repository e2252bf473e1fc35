#include "kxapplicationstate/GpuDevices.h"

#include "kxapplicationstate/GlInfo.h"
#include "zdkqt/SysInfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace Zdk {

namespace {

constexpr std::uint32_t kAmd = 0x1002;
constexpr std::uint32_t kNvidia = 0x10DE;
constexpr std::uint32_t kIntel = 0x8086;
constexpr std::uint32_t kApple = 0x05AC;

const QString kAmdDriverPage = QStringLiteral("https://www.amd.com/en/support");
const QString kNvidiaConsumerDriverPage = QStringLiteral("https://www.nvidia.com/Download/index.aspx");
const QString kNvidiaProfessionalDriverPage = QStringLiteral("https://www.nvidia.com/Download/index.aspx?lang=en-us&ptype=quadro");
const QString kIntelDriverPage = QStringLiteral("https://www.intel.com/content/www/us/en/download-center/home.html");

std::uint64_t version(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (std::uint64_t((a << 16) | b) << 32) | ((c << 16) | d);
}

QString versionText(std::uint64_t value)
{
    return formatDriverVersion(std::uint32_t(value >> 32), std::uint32_t(value));
}

std::uint32_t expectedVendorId(GpuVendorKind kind)
{
    switch (kind) {
    case GpuVendorKind::Nvidia:
        return kNvidia;
    case GpuVendorKind::Amd:
        return kAmd;
    case GpuVendorKind::Intel:
        return kIntel;
    case GpuVendorKind::Apple:
        return kApple;
    default:
        return 0;
    }
}

QStringList sortedWords(QStringList words)
{
    words.removeAll(QString());
    std::sort(words.begin(), words.end());
    return words;
}

int multisetIntersectionSize(const QStringList& a, const QStringList& b)
{
    QStringList common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    return int(common.size());
}

GpuDeviceList enumerateDevices()
{
    GpuDeviceList devices;
    for (const Zdkqt::SysInfo::GpuAdapterInfo& adapter : Zdkqt::SysInfo::gpuAdapters()) {
        auto device = std::make_unique<GpuDevice>();
        device->description = QString::fromStdString(adapter.name);
        device->vendorId = adapter.vendorId;
        device->deviceId = adapter.deviceId;
        device->dedicatedVideoMemory = adapter.dedicatedVideoMemory;
        // This platform's PCI listing carries no driver version.
        device->driverVersionText = versionText(device->driverVersion);
        checkMinimumDriver(*device);
        devices.push_back(std::move(device));
    }
    return devices;
}

} // namespace

QString formatDriverVersion(std::uint32_t high, std::uint32_t low)
{
    return QStringLiteral("%1.%2.%3.%4").arg(high >> 16).arg(high & 0xFFFF).arg(low >> 16).arg(low & 0xFFFF);
}

void checkMinimumDriver(GpuDevice& device)
{
    const std::uint32_t high = std::uint32_t(device.driverVersion >> 32);
    const std::uint32_t low = std::uint32_t(device.driverVersion);
    std::uint64_t minimum = 0;
    switch (device.vendorId) {
    case kAmd: {
        const bool pro = device.description.contains(QStringLiteral("Pro"));
        device.minimumName = pro ? QStringLiteral("18.Q4") : QStringLiteral("21.6.2 Optional");
        minimum = pro ? version(24, 20, 13026, 0) : version(27, 20, 22001, 16006);
        const std::uint32_t minimumHigh = std::uint32_t(minimum >> 32);
        device.outdated = high < minimumHigh || (high == minimumHigh && low < std::uint32_t(minimum));
        device.minimumUrl = kAmdDriverPage;
        break;
    }
    case kNvidia:
        device.minimumName = QStringLiteral("442.50 WHQL");
        minimum = version(26, 21, 14, 4250);
        // NVIDIA's release number lives in the low half alone.
        device.outdated = low < 0x000E109Au;
        device.minimumUrl = device.description.contains(QStringLiteral("Quadro")) ? kNvidiaProfessionalDriverPage
                                                                                    : kNvidiaConsumerDriverPage;
        break;
    case kIntel:
        device.minimumName = QStringLiteral("15.33");
        minimum = version(0, 0, 0, 4835);
        device.outdated = (low & 0xFFFF) < 4835;
        device.minimumUrl = kIntelDriverPage;
        break;
    default:
        device.supported = false;
        device.outdated = false;
        device.minimumName.clear();
        device.minimumUrl.clear();
        device.minimumVersionText.clear();
        return;
    }
    device.supported = true;
    device.minimumVersionText = versionText(minimum);
    // A driver whose version the platform does not tell cannot be judged old.
    if (device.driverVersion == 0)
        device.outdated = false;
}

const GpuDeviceList& gpuDevices()
{
    static GpuDeviceList devices;
    if (devices.empty())
        devices = enumerateDevices();
    return devices;
}

int matchingGpuDeviceIndex(const GlInfo& gl, const GpuDeviceList& devices)
{
    const std::uint32_t expected = expectedVendorId(gl.vendorKind);
    static const QRegularExpression separators(QStringLiteral("[/\\s]"));
    const QStringList glWords =
        sortedWords((gl.vendor + QLatin1Char(' ') + gl.renderer).toLower().split(separators, Qt::SkipEmptyParts));
    int chosen = -1;
    int chosenScore = -1;
    for (std::size_t index = 0; index < devices.size(); ++index) {
        const GpuDevice& device = *devices[index];
        if (device.vendorId != expected)
            continue;
        const int score = multisetIntersectionSize(
            glWords, sortedWords(device.description.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)));
        if (chosen < 0 || score > chosenScore) {
            chosen = int(index);
            chosenScore = score;
        }
    }
    return chosen;
}

} // namespace Zdk
