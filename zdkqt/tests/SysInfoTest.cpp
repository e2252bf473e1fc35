#include "zdkqt/SysInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zdkqt::SysInfo;

namespace {

struct LogLine {
    Zdk::Logger::LogSeverity severity;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Collects the module's messages while alive.
class CapturedLog {
public:
    CapturedLog()
    {
        logger().setCallback([this](Zdk::Logger::LogSeverity severity, const std::string&, const std::string& text) {
            lines.push_back({severity, text});
        });
    }
    ~CapturedLog() { logger().setCallback({}); }
    std::vector<LogLine> lines;
};

GpuAdapterInfo adapter(const std::string& name, std::uint64_t memory)
{
    GpuAdapterInfo info;
    info.name = name;
    info.vendorId = 0x10DE;
    info.deviceId = 0x2206;
    info.dedicatedVideoMemory = memory;
    return info;
}

} // namespace

TEST(GpuVendorTable, LookupsInBothDirections)
{
    EXPECT_EQ(vendorCount(), 24u);
    const auto codes = allVendors();
    ASSERT_EQ(codes.size(), 24u);
    EXPECT_EQ(codes.front(), 1u);
    EXPECT_EQ(codes.back(), 5u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0u), 0);
    EXPECT_EQ(vendorFromPciId(0x1002), 3u);
    EXPECT_EQ(vendorFromPciId(0xDEAD), 0u);
    EXPECT_EQ(vendorName(5), "ati");
    EXPECT_EQ(vendorName(0), "");
    EXPECT_EQ(vendorName(99), "");
    EXPECT_EQ(vendorFromName("NVIDIA"), 18u);
    EXPECT_EQ(vendorFromName("nvidia corp"), 0u);
    EXPECT_EQ(pciVendorId(23), 0x1179u);
    EXPECT_EQ(pciVendorId(0), 0u);
}

TEST(SysInfo, AdapterDumpFormat)
{
    CapturedLog log;
    logGpuAdapters({});
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{Zdk::Logger::Info, "GPU adapters: "}}));

    log.lines.clear();
    GpuAdapterInfo one = adapter("Card", 4096);
    one.displays.push_back({"Left", {}});
    logGpuAdapters({one});
    std::vector<std::string> texts;
    for (const LogLine& line : log.lines)
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "GPU adapters: ", "   GPU 0: Card", "      VendorId: 4318", "      DeviceId: 8710",
                         "      SubsystemId: 0", "      RevisionId: 0", "      DedicatedVideoMemory: 4096",
                         "      DedicatedSystemMemory: 0", "      SharedSystemMemory: 0", "      Attached Displays:",
                         "      Display 0: Left"}));
}

TEST(SysInfo, SelectGpuFallsBackToTheFirstAdapter)
{
    const std::vector<GpuAdapterInfo> two = {adapter("First", 1), adapter("Second", 2)};
    CapturedLog log;
    EXPECT_EQ(selectGpu(5, two), 0u);
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{Zdk::Logger::Warning, "The requested GPU (number 5) does not exist"},
                                               {Zdk::Logger::Info, "Using GPU number 0: First"}}));
    log.lines.clear();
    EXPECT_EQ(selectGpu(1, two), 1u);
    EXPECT_EQ(log.lines, (std::vector<LogLine>{{Zdk::Logger::Info, "Using GPU number 1: Second"}}));

    log.lines.clear();
    EXPECT_EQ(selectGpu(3, {}), 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(SysInfo, MachineQueriesAnswerWithoutAdapters)
{
    CapturedLog log;
    const auto adapters = gpuAdapters();
    EXPECT_EQ(dedicatedVideoMemory(), adapters.empty() ? 0u : adapters.front().dedicatedVideoMemory);
    EXPECT_EQ(selectGpu(0), 0u);
    EXPECT_TRUE(videoDrivers().empty());
    for (const LogLine& line : log.lines)
        EXPECT_NE(line.severity, Zdk::Logger::Warning) << line.text;
    EXPECT_FALSE(osInfo().kernelType.empty());
    EXPECT_EQ(osInfo().processorFamily, 0);
}

TEST(SysInfo, DriverStoreUsesTheNewestNumberedSubgroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("drivers.ini"));
    {
        QSettings store(file, QSettings::IniFormat);
        store.beginGroup(QStringLiteral("CurrentControlSet/Control/Video"));
        store.setValue(QStringLiteral("{A}/0000/DriverDesc"), QStringLiteral("Old"));
        store.setValue(QStringLiteral("{A}/0001/DriverDesc"), QStringLiteral("NVIDIA GeForce RTX 3080"));
        store.setValue(QStringLiteral("{A}/0001/DriverDate"), QStringLiteral("6-21-2006"));
        store.setValue(QStringLiteral("{A}/0001/DriverVersion"), QStringLiteral("31.0"));
        store.setValue(QStringLiteral("{A}/0001/driverversion"), QStringLiteral("wrong case"));
        store.setValue(QStringLiteral("{A}/Settings/DriverDesc"), QStringLiteral("Not a driver"));
        store.setValue(QStringLiteral("{B}/Settings/DriverDesc"), QStringLiteral("Skipped"));
        store.setValue(QStringLiteral("{C}/0000/DriverDesc"), QStringLiteral("Intel(R) UHD Graphics 630"));
        store.setValue(QStringLiteral("{C}/0000/DriverDate"), QStringLiteral("13-40-2020"));
    }
    QSettings store(file, QSettings::IniFormat);
    const auto drivers = videoDriversFrom(store);
    ASSERT_EQ(drivers.size(), 2u);
    EXPECT_EQ(drivers[0].driverDescription, "NVIDIA GeForce RTX 3080");
    EXPECT_EQ(drivers[0].driverDate, "2006-06-21");
    EXPECT_EQ(drivers[0].driverVersion, "31.0");
    EXPECT_EQ(drivers[0].releaseVersion, "");
    EXPECT_EQ(drivers[0].vendor, 18u);
    EXPECT_EQ(drivers[1].vendor, 14u);
    EXPECT_EQ(drivers[1].driverDate, "");
    EXPECT_TRUE(store.group().isEmpty());
}

TEST(SysInfo, DriverDatesAndVendorsFromDescriptions)
{
    EXPECT_EQ(driverDateToIsoDate("13-40-2020"), "");
    EXPECT_EQ(driverDateToIsoDate("1-2-2021"), "2021-01-02");
    EXPECT_EQ(driverDateToIsoDate(""), "");
    EXPECT_EQ(driverVendorFromDescription("NVIDIA GeForce RTX 3080"), 18u);
    EXPECT_EQ(driverVendorFromDescription("Radeon RX 580 (AMD)"), 3u);
    EXPECT_EQ(driverVendorFromDescription("Intel(R) UHD Graphics 630"), 14u);
    EXPECT_EQ(driverVendorFromDescription("Microsoft Basic Display Adapter"), 0u);
    EXPECT_EQ(driverVendorFromDescription("Intel Corporation"), 3u);
}

TEST(SysInfo, ScreensOfTheGuiApplication)
{
    const auto screens = screenInfos();
    ASSERT_EQ(screens.size(), std::size_t(QGuiApplication::screens().size()));
    if (!screens.empty()) {
        EXPECT_EQ(screens[0].width, QGuiApplication::screens().first()->geometry().width());
        EXPECT_GT(screens[0].devicePixelRatio, 0.0);
    }
}
