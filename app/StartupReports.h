#pragma once
// Small texts and lookups of the start-up sequence.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace Zdkqt::SysInfo {
struct ScreenInfo;
}

namespace Zdk {

// The heading and one "key: value" line per pair, keys padded to 20 characters.
QString environmentReport(const QByteArray& heading, const std::vector<std::pair<QByteArray, QByteArray>>& pairs);
// Logs the report once on channel "Python" at developer information level.
void logEnvironmentReport(const QByteArray& heading, const std::vector<std::pair<QByteArray, QByteArray>>& pairs);
// The arguments after the program name, joined with ",".
QString commandLineText(int argc, char** argv);
// The warning about a small paging file, or an empty text when it is large
// enough or not bounded (a negative size).
QString pagingFileWarning(std::int64_t pagingFileMaxBytes, const QString& pagingFileText);
// The cache budget of the resources loader for a usable memory size.
std::uint64_t loaderCacheBudget(std::uint64_t usableMemory);
// Width, height and device pixel ratio of each screen, in the system's order,
// appended to the list the usage statistics receive.
using UsageScreen = std::tuple<std::int32_t, std::int32_t, float>;
void appendUsageScreens(const std::vector<Zdkqt::SysInfo::ScreenInfo>& screens, std::vector<UsageScreen>& out);
// The key of the core application's "editing" state property.
QString editionStateKey();

} // namespace Zdk
