#include "zdkqt/ApplicationLog.h"

#include <QDebug>

#include <mutex>

namespace Zdk::AppLog {

namespace {

std::mutex sinkMutex;
Sink currentSink;

} // namespace

Sink setSink(Sink sink)
{
    std::lock_guard hold(sinkMutex);
    std::swap(currentSink, sink);
    return sink;
}

void log(Severity severity, const QString& channel, const QString& message)
{
    Sink sink;
    {
        std::lock_guard hold(sinkMutex);
        sink = currentSink;
    }
    if (sink) {
        sink(severity, channel, message);
        return;
    }
    const QString line = QStringLiteral("<%1> %2").arg(channel, message);
    switch (severity) {
    case Info:
    case DbgInfo:
        qInfo().noquote() << line;
        break;
    case Warning:
    case DbgWarning:
        qWarning().noquote() << line;
        break;
    default:
        qCritical().noquote() << line;
        break;
    }
}

} // namespace Zdk::AppLog
