#include "app/StartupConnections.h"

#include "app/seams/ChannelLogger.h"
#include "app/seams/UsageStatistics.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "zdkqt/DebugStreams.h"

namespace Zdk {

Logger::Callback netUtilsLogCallback()
{
    return [channel = ChannelLogger("NetUtils")](Logger::LogSeverity severity, const std::string& context,
                                                 const std::string& text) {
        channel.forwardAsDeveloper(severity, context, text);
    };
}

Logger::Callback bakingLogCallback()
{
    return [channel = ChannelLogger("Baking")](Logger::LogSeverity severity, const std::string& context,
                                               const std::string& text) {
        channel.forwardToUser(severity, context, text);
    };
}

void connectCrashCount(KxCoreApplication_& core, CrashReporter* const* reporter)
{
    QObject::connect(&core, &KxCoreApplication_::mainLoopStarted, [reporter] {
        if (*reporter == nullptr)
            return;
        const CrashReportStatistics statistics = (*reporter)->processPendingReports();
        if (statistics.processed > 0)
            recordUsageEvent("STABILITY", "Crash", "crash", "crash-count",
                             {{"number-new-crashes", std::int64_t(statistics.processed)}});
    });
}

void connectBugReportCount(Stats_& stats)
{
    QObject::connect(&stats, &Stats_::bugReportSent, [](int total) {
        recordUsageEvent("STABILITY", "SendReport", "menu", "send-bug-report",
                         {{"number-total-bug-reports", std::int64_t(total)}});
    });
}

void connectCrashReportSent(CrashReporter& reporter)
{
    QObject::connect(&reporter, &CrashReporter::crashReportSent, &recordCrashReportSent);
}

void forwardAutomaticUnwrapLog(int severity, const QString& message)
{
    static const QString channel = QStringLiteral("Automatic unwrap");
    switch (severity) {
    case 0:
        dbgError(channel).noquote() << message;
        break;
    case 1:
        dbgWarning(channel).noquote() << message;
        break;
    case 2:
        dbgInfo(channel).noquote() << message;
        break;
    default:
        break;
    }
}

} // namespace Zdk
