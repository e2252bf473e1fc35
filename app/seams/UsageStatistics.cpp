#include "app/seams/UsageStatistics.h"

#include <mutex>

namespace Zdk {

namespace {

std::mutex collectorMutex;
UsageEventCollector& collector()
{
    static UsageEventCollector instance;
    return instance;
}

} // namespace

void setUsageEventCollector(UsageEventCollector newCollector)
{
    std::lock_guard hold(collectorMutex);
    collector() = std::move(newCollector);
}

void recordUsageEvent(const QByteArray& group, const QByteArray& category, const QByteArray& action,
                      const QByteArray& label, std::vector<UsageMetric> metrics)
{
    UsageEventCollector current;
    {
        std::lock_guard hold(collectorMutex);
        current = collector();
    }
    if (current)
        current(UsageEvent{group, category, action, label, std::move(metrics)});
}

void recordCrashReportSent()
{
    recordUsageEvent("STABILITY", "SendReport", "menu", "send-crash-report");
}

} // namespace Zdk
