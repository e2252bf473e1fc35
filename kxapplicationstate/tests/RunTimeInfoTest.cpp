#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/GlInfo.h"
#include "kxapplicationstate/GpuDevices.h"
#include "kxapplicationstate/MemoryBudgets.h"
#include "kxapplicationstate/RunTimeFeatures.h"
#include "kxapplicationstate/RunTimeInfoReport.h"
#include "kxapplicationstate/SystemInfo.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <stdexcept>

namespace Zdk {
namespace {

constexpr std::uint64_t GiB = std::uint64_t(1) << 30;

std::uint64_t driverVersion(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (std::uint64_t((a << 16) | b) << 32) | ((c << 16) | d);
}

TEST(RunTimeInfo, VendorKindFollowsSearchOrder)
{
    const struct {
        const char* vendor;
        GpuVendorKind kind;
    } cases[] = {
        {"NVIDIA Corporation", GpuVendorKind::Nvidia},
        {"ATI Technologies Inc.", GpuVendorKind::Amd},
        {"AMD", GpuVendorKind::Amd},
        {"Intel", GpuVendorKind::Intel},
        {"Intel on AMD", GpuVendorKind::Amd},
        {"Apple", GpuVendorKind::Apple},
        {"nvidia", GpuVendorKind::Unknown},
        {"Mesa", GpuVendorKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gpuVendorKind(QString::fromLatin1(c.vendor)), c.kind) << c.vendor;
}

TEST(RunTimeInfo, DriversAreCheckedAgainstTheVendorMinimum)
{
    const struct {
        std::uint32_t vendorId;
        const char* description;
        std::uint64_t version;
        bool supported;
        bool outdated;
    } cases[] = {
        {0x10DE, "NVIDIA GeForce RTX 3080", driverVersion(26, 21, 14, 4249), true, true},
        // Only NVIDIA's low half carries the release number.
        {0x10DE, "NVIDIA GeForce RTX 3080", driverVersion(27, 21, 14, 4249), true, true},
        {0x10DE, "NVIDIA GeForce RTX 3080", driverVersion(26, 21, 14, 4250), true, false},
        {0x1002, "AMD Radeon RX 6800", driverVersion(27, 20, 22001, 16006), true, false},
        {0x1002, "AMD Radeon RX 6800", driverVersion(27, 19, 65535, 65535), true, true},
        {0x1002, "AMD Radeon Pro W6800", driverVersion(24, 20, 13026, 0), true, false},
        {0x8086, "Intel UHD Graphics 630", driverVersion(26, 20, 100, 4834), true, true},
        {0x8086, "Intel UHD Graphics 630", driverVersion(26, 20, 100, 4835), true, false},
        {0x1AF4, "Virtio GPU", driverVersion(1, 0, 0, 0), false, false},
        // A driver whose version the platform does not tell is not called old.
        {0x10DE, "NVIDIA GeForce RTX 3080", 0, true, false},
    };
    for (const auto& c : cases) {
        GpuDevice device;
        device.vendorId = c.vendorId;
        device.description = QString::fromLatin1(c.description);
        device.driverVersion = c.version;
        checkMinimumDriver(device);
        EXPECT_EQ(device.supported, c.supported) << c.description;
        EXPECT_EQ(device.outdated, c.outdated) << c.description << " " << c.version;
        EXPECT_EQ(device.minimumUrl.isEmpty(), !c.supported);
    }
    GpuDevice pro;
    pro.vendorId = 0x1002;
    pro.description = QStringLiteral("AMD Radeon Pro W6800");
    checkMinimumDriver(pro);
    EXPECT_EQ(pro.minimumName, QStringLiteral("18.Q4"));
    EXPECT_EQ(pro.minimumVersionText, QStringLiteral("24.20.13026.0"));
    EXPECT_EQ(formatDriverVersion(0x001B0014, 0x55F13E86), QStringLiteral("27.20.22001.16006"));
}

TEST(RunTimeInfo, MatchingDeviceHasGlVendorAndMostSharedWords)
{
    GpuDeviceList devices;
    const auto add = [&](std::uint32_t vendor, const char* description) {
        auto device = std::make_unique<GpuDevice>();
        device->vendorId = vendor;
        device->description = QString::fromLatin1(description);
        devices.push_back(std::move(device));
    };
    add(0x8086, "Intel UHD Graphics 630");
    add(0x10DE, "NVIDIA Quadro P2000");
    add(0x10DE, "NVIDIA GeForce GTX 1080");
    GlInfo gl;
    gl.vendor = QStringLiteral("NVIDIA Corporation");
    gl.renderer = QStringLiteral("NVIDIA GeForce GTX 1080/PCIe/SSE2");
    gl.vendorKind = GpuVendorKind::Nvidia;
    EXPECT_EQ(matchingGpuDeviceIndex(gl, devices), 2);
    gl.renderer = QStringLiteral("Something else");
    EXPECT_EQ(matchingGpuDeviceIndex(gl, devices), 1) << "the first candidate wins ties";
    gl.vendorKind = GpuVendorKind::Amd;
    EXPECT_EQ(matchingGpuDeviceIndex(gl, devices), -1);
}

TEST(RunTimeInfo, BudgetsFollowOverrideAndSharedMemory)
{
    GlInfo discrete;
    discrete.vendorKind = GpuVendorKind::Nvidia;
    discrete.videoMemory = 8 * GiB;
    EXPECT_EQ(videoMemoryBudget(discrete, 32 * GiB, 0), 8 * GiB);
    EXPECT_EQ(videoMemoryBudget(discrete, 32 * GiB, 2048), 2 * GiB);
    EXPECT_EQ(systemMemoryBudget(discrete, 32 * GiB, 0), 32 * GiB);

    GlInfo apple;
    apple.vendorKind = GpuVendorKind::Apple;
    apple.videoMemory = 12 * GiB;
    EXPECT_EQ(videoMemoryBudget(apple, 16 * GiB, 0), 8 * GiB);
    EXPECT_EQ(systemMemoryBudget(apple, 16 * GiB, 0), 8 * GiB);

    // Before the renderer is known the budget is still usable.
    EXPECT_EQ(videoMemoryBudget(GlInfo{}, 16 * GiB, 0), 4 * GiB);
}

TEST(RunTimeInfo, FeatureTableRefusesUnknownFeatures)
{
    EXPECT_TRUE(isRunTimeFeatureEnabled(Tessellation));
    EXPECT_FALSE(isRunTimeFeatureEnabled(DebugMode));
    EXPECT_TRUE(isRunTimeFeatureEnabled(VersionChecking));
    EXPECT_THROW(setRunTimeFeatureEnabled(RunTimeFeature(13), true), std::out_of_range);
    EXPECT_THROW(isRunTimeFeatureEnabled(RunTimeFeature(-1)), std::out_of_range);
    setRunTimeFeatureEnabled(DebugMode, true);
    EXPECT_TRUE(isRunTimeFeatureEnabled(DebugMode));
    setRunTimeFeatureEnabled(DebugMode, false);

    EXPECT_EQ(setViewportResolutionDivisor(0), 1);
    EXPECT_EQ(setViewportResolutionDivisor(40), 16);
    EXPECT_EQ(viewportResolutionDivisor(), 16);
    EXPECT_EQ(setViewportResolutionDivisor(std::nullopt), std::nullopt);
    EXPECT_EQ(viewportResolutionDivisor(), std::nullopt);
}

TEST(RunTimeInfo, ProcessMemoryIsReadFromStatus)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("status"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Name:\tatelion\nVmRSS:\t  2048 kB\nRssAnon:\t  1024 kB\nVmSwap:\t 16 kB\n");
    file.close();
    const ProcessMemoryInfo memory = processMemoryInfo(path);
    EXPECT_EQ(memory.workingSetSize, 2048u * 1024);
    EXPECT_EQ(memory.privateBytes, 1040u * 1024);
    const ProcessMemoryInfo missing = processMemoryInfo(folder.filePath(QStringLiteral("absent")));
    EXPECT_EQ(missing.workingSetSize, 0u);
    EXPECT_GT(processMemoryInfo().workingSetSize, 0u);

    EXPECT_EQ(swapText(0), QStringLiteral("RAM swap disabled"));
    EXPECT_EQ(swapText(-1), QStringLiteral("Not bounded"));
    EXPECT_EQ(swapText(std::int64_t(4112) << 20), QStringLiteral("4112 MB"));
    EXPECT_EQ(ramText(0), QStringLiteral("Couldn't determine the RAM amount"));
}

// Runs against the machine's real renderer (llvmpipe under Xvfb).
TEST(RunTimeInfo, GlInfoNeedsContextAndNeverReportsNoVideoMemory)
{
    EXPECT_EQ(glInfo().renderer, QStringLiteral("Unknown")) << "nothing is learnt without a current context";
    EXPECT_GT(videoMemoryBudget(), 0u);

    QStringList lines;
    const AppLog::Sink previous = AppLog::setSink([&](AppLog::Severity, const QString& channel, const QString& message) {
        if (channel == QStringLiteral("RunTimeInfo"))
            lines << message;
    });
    setVramBudgetOverride(2048);
    const bool reported = reportGraphicsFromOffscreenContext();
    setVramBudgetOverride(0);
    AppLog::setSink(previous);
    ASSERT_TRUE(reported);

    const GlInfo info = glInfo();
    EXPECT_NE(info.renderer, QStringLiteral("Unknown"));
    EXPECT_GT(info.videoMemory, 0u);
    EXPECT_NE(info.videoMemorySource, VideoMemorySource::Unknown);
    EXPECT_EQ(videoMemoryBudget(), info.videoMemory);
    EXPECT_TRUE(lines.contains(QStringLiteral("glRenderer: ") + info.renderer)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("vram budget override: 2048MB")));
    EXPECT_TRUE(lines.contains(QStringLiteral("vram source: ") + videoMemorySourceText(info.videoMemorySource)));
    EXPECT_TRUE(lines.contains(QStringLiteral("Number of detected GPU devices: %1").arg(gpuDevices().size())));
}

} // namespace
} // namespace Zdk
