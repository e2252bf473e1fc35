#include "paintdata/archive/ArchiveLog.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace Zdk {
namespace {

QBasicMutex sinkMutex;

ArchiveLogSink& currentSink()
{
    static ArchiveLogSink sink;
    return sink;
}

void deliver(ArchiveLogSeverity severity, const QString& channel, const QString& message)
{
    ArchiveLogSink sink;
    {
        QMutexLocker locker(&sinkMutex);
        sink = currentSink();
    }
    if (sink) {
        sink(severity, channel, message);
        return;
    }
    const QString text = QStringLiteral("[%1] %2").arg(channel, message);
    if (severity == ArchiveLogSeverity::Error)
        qCritical().noquote() << text;
    else
        qWarning().noquote() << text;
}

} // namespace

ArchiveLogSink setArchiveLogSink(ArchiveLogSink sink)
{
    QMutexLocker locker(&sinkMutex);
    return std::exchange(currentSink(), std::move(sink));
}

void archiveLogWarning(const QString& channel, const QString& message)
{
    deliver(ArchiveLogSeverity::Warning, channel, message);
}

void archiveLogError(const QString& channel, const QString& message)
{
    deliver(ArchiveLogSeverity::Error, channel, message);
}

} // namespace Zdk
