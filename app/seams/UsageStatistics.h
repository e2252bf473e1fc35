#pragma once
// Stand-in for the usage statistics and the crash reporter (online services):
// the usage-event recorder, the statistics object's signals and the crash
// reporter's pending-report processing, in the shape the start-up uses.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

namespace Zdk {

struct UsageMetric {
    QByteArray name;
    // A number, or a text property.
    std::variant<std::int64_t, double, QString> value;
};

struct UsageEvent {
    QByteArray group;
    QByteArray category;
    QByteArray action;
    QByteArray label;
    std::vector<UsageMetric> metrics;
};

// The collector receives the events; without one (collection off) they are dropped.
using UsageEventCollector = std::function<void(const UsageEvent&)>;
void setUsageEventCollector(UsageEventCollector collector);
void recordUsageEvent(const QByteArray& group, const QByteArray& category, const QByteArray& action,
                      const QByteArray& label, std::vector<UsageMetric> metrics = {});
void recordCrashReportSent();

class Stats_ : public QObject {
    Q_OBJECT
signals:
    void bugReportSent(int totalBugReports);
    void plessaTriggered();
};

struct CrashReportStatistics {
    std::int32_t found = 0;
    std::int32_t processed = 0;
    std::uint32_t flags = 0;
};

class CrashReporter : public QObject {
    Q_OBJECT
public:
    // Offers the dumps that earlier runs left and reports how many were handled.
    virtual CrashReportStatistics processPendingReports() = 0;
signals:
    void crashReportSent();
};

} // namespace Zdk
