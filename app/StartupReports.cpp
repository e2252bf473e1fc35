#include "app/StartupReports.h"

#include "app/seams/LogManager.h"
#include "kxapplicationstate/ProjectEditionState.h"
#include "zdkqt/SysInfo.h"

#include <QStringList>

namespace Zdk {

QString environmentReport(const QByteArray& heading, const std::vector<std::pair<QByteArray, QByteArray>>& pairs)
{
    QString message = QString::fromUtf8(heading);
    for (const auto& [key, value] : pairs)
        message += QStringLiteral("%1: %2\n").arg(QString::fromUtf8(key), -20).arg(QString::fromUtf8(value));
    return message;
}

void logEnvironmentReport(const QByteArray& heading, const std::vector<std::pair<QByteArray, QByteArray>>& pairs)
{
    if (LogManager_* manager = LogManager_::instance())
        manager->log(DBG_INFO, QStringLiteral("Python"), environmentReport(heading, pairs));
}

void appendUsageScreens(const std::vector<Zdkqt::SysInfo::ScreenInfo>& screens, std::vector<UsageScreen>& out)
{
    for (const Zdkqt::SysInfo::ScreenInfo& screen : screens)
        out.emplace_back(screen.width, screen.height, static_cast<float>(screen.devicePixelRatio));
}

QString commandLineText(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLatin1(argv[index]);
    return arguments.join(QLatin1Char(','));
}

QString pagingFileWarning(std::int64_t pagingFileMaxBytes, const QString& pagingFileText)
{
    constexpr std::int64_t minimum = std::int64_t(16) << 30;
    if (pagingFileMaxBytes < 0 || pagingFileMaxBytes >= minimum)
        return QString();
    return QStringLiteral("The current paging file maximum size is too low: %1 (minimum: %2 MB).\n   %3 can exceed virtual "
                          "memory limits when doing a high resolution computation.\n   See ")
               .arg(pagingFileText)
               .arg(16384)
               .arg(QStringLiteral("Mattra 3D Tintor"))
        + QStringLiteral("https://www.corvane.example/help/low-virtual-memory");
}

std::uint64_t loaderCacheBudget(std::uint64_t usableMemory)
{
    constexpr std::uint64_t GiB = std::uint64_t(1) << 30;
    return usableMemory < 8 * GiB ? GiB : usableMemory / 8;
}

QString editionStateKey()
{
    return kProjectIsInEditionState;
}

} // namespace Zdk
