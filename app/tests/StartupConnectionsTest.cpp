#include "app/StartupConnections.h"
#include "app/StartupReports.h"
#include "app/seams/UsageStatistics.h"
#include "testing/IsolatedHome.h"
#include "app/tests/LogCapture.h"
#include "ecs/World.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "zdkqt/SysInfo.h"

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

struct CollectedEvents {
    CollectedEvents()
    {
        setUsageEventCollector([this](const UsageEvent& event) { events.push_back(event); });
    }
    ~CollectedEvents() { setUsageEventCollector(nullptr); }
    std::vector<UsageEvent> events;
};

class FakeCrashReporter : public CrashReporter {
public:
    CrashReportStatistics processPendingReports() override
    {
        ++calls;
        return {processed + 1, processed, 0};
    }
    std::int32_t processed = 0;
    int calls = 0;
};

TEST(StartupConnections, LoggerCallbacksMapSeveritiesPerChannel)
{
    struct Case {
        Logger::LogSeverity severity;
        LogSeverity netUtils;
        LogSeverity baking;
    };
    const Case cases[] = {{Logger::Info, DBG_INFO, DBG_INFO},
                          {Logger::Warning, DBG_WARNING, WARNING},
                          {Logger::Error, DBG_ERROR, ERROR},
                          {static_cast<Logger::LogSeverity>(7), DBG_INFO, DBG_INFO}};
    const Logger::Callback netUtils = netUtilsLogCallback();
    const Logger::Callback baking = bakingLogCallback();
    for (const Case& item : cases) {
        Testing::LogCapture capture;
        netUtils(item.severity, "Reply", "text");
        baking(item.severity, "", "text");
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].channel, QStringLiteral("NetUtils/Reply"));
        EXPECT_EQ(lines[0].severity, item.netUtils);
        EXPECT_EQ(lines[1].channel, QStringLiteral("Baking"));
        EXPECT_EQ(lines[1].severity, item.baking);
    }
}

TEST(StartupConnections, CrashCountIsRecordedOnlyWhenDumpsWereProcessed)
{
    ecs::World world;
    KxCoreApplication_ core(&world);
    FakeCrashReporter reporter;
    CrashReporter* held = nullptr;
    connectCrashCount(core, &held);
    CollectedEvents collected;
    emit core.mainLoopStarted(); // no reporter
    held = &reporter;
    emit core.mainLoopStarted(); // nothing processed
    reporter.processed = 2;
    emit core.mainLoopStarted();
    EXPECT_EQ(reporter.calls, 2);
    ASSERT_EQ(collected.events.size(), 1u);
    const UsageEvent& event = collected.events[0];
    EXPECT_EQ(event.label, QByteArray("crash-count"));
    ASSERT_EQ(event.metrics.size(), 1u);
    EXPECT_EQ(event.metrics[0].name, QByteArray("number-new-crashes"));
    EXPECT_EQ(std::get<std::int64_t>(event.metrics[0].value), 2);
}

TEST(StartupConnections, ReportsSentBecomeUsageEventsWhileCollectionIsOn)
{
    Stats_ stats;
    FakeCrashReporter reporter;
    connectBugReportCount(stats);
    connectCrashReportSent(reporter);
    emit stats.bugReportSent(1); // collection off: dropped
    CollectedEvents collected;
    emit stats.bugReportSent(3);
    emit reporter.crashReportSent();
    ASSERT_EQ(collected.events.size(), 2u);
    EXPECT_EQ(collected.events[0].label, QByteArray("send-bug-report"));
    EXPECT_EQ(collected.events[0].metrics[0].name, QByteArray("number-total-bug-reports"));
    EXPECT_EQ(std::get<std::int64_t>(collected.events[0].metrics[0].value), 3);
    EXPECT_EQ(collected.events[1].group, QByteArray("STABILITY"));
    EXPECT_EQ(collected.events[1].label, QByteArray("send-crash-report"));
    EXPECT_TRUE(collected.events[1].metrics.empty());
}

QStringList capturedDebugMessages;
void captureDebugMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedDebugMessages << message;
}

TEST(StartupConnections, AutomaticUnwrapLogKeepsKnownSeveritiesOnly)
{
    capturedDebugMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&captureDebugMessage);
    forwardAutomaticUnwrapLog(2, QStringLiteral("version line"));
    forwardAutomaticUnwrapLog(3, QStringLiteral("dropped"));
    qInstallMessageHandler(previous);
    ASSERT_EQ(capturedDebugMessages.size(), 1);
    EXPECT_TRUE(capturedDebugMessages[0].startsWith(QStringLiteral("[DBG INFO][Automatic unwrap]")));
    EXPECT_TRUE(capturedDebugMessages[0].endsWith(QStringLiteral("version line")));
}

TEST(StartupReports, EnvironmentIsLoggedOnceAndScreensKeepTheirOrder)
{
    Testing::LogCapture capture;
    logEnvironmentReport("Python environment:\n", {{"PYTHONHOME", "/usr"}});
    const auto lines = capture.linesOn(QStringLiteral("Python"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, DBG_INFO);
    EXPECT_EQ(lines[0].message, QStringLiteral("Python environment:\nPYTHONHOME          : /usr\n"));

    Zdkqt::SysInfo::ScreenInfo first;
    first.width = 1920;
    first.height = 1080;
    first.devicePixelRatio = 1.25;
    Zdkqt::SysInfo::ScreenInfo second;
    second.width = 800;
    second.height = 600;
    second.devicePixelRatio = 2.0;
    std::vector<UsageScreen> screens{{1, 1, 1.0f}};
    appendUsageScreens({first, second}, screens);
    EXPECT_EQ(screens, (std::vector<UsageScreen>{{1, 1, 1.0f}, {1920, 1080, 1.25f}, {800, 600, 2.0f}}));
}

} // namespace
