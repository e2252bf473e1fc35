#pragma once
// Logging for every library below the shell. The log manager lives above
// them, so the shell installs a sink once at start-up; until then messages go
// to Qt's message streams.
#include <QString>

#include <functional>

namespace Zdk::AppLog {

enum Severity : int { Info = 0, Warning = 1, Error = 2, DbgInfo = 3, DbgWarning = 4, DbgError = 5 };

using Sink = std::function<void(Severity, const QString& channel, const QString& message)>;

// Replaces the sink; an empty one restores the Qt streams. Returns the previous sink.
Sink setSink(Sink sink);

void log(Severity severity, const QString& channel, const QString& message);
inline void info(const QString& channel, const QString& message) { log(Info, channel, message); }
inline void warning(const QString& channel, const QString& message) { log(Warning, channel, message); }
inline void error(const QString& channel, const QString& message) { log(Error, channel, message); }
inline void dbgInfo(const QString& channel, const QString& message) { log(DbgInfo, channel, message); }
inline void dbgError(const QString& channel, const QString& message) { log(DbgError, channel, message); }

} // namespace Zdk::AppLog
