#pragma once
// Messages of the archive layer meant for the user's log. The application
// routes them to its log manager with setArchiveLogSink; until then they go to
// Qt's message handler, so nothing is lost in tools and tests.
#include <QString>

#include <functional>

namespace Zdk {

enum class ArchiveLogSeverity : int { Info = 0, Warning = 1, Error = 2 };

using ArchiveLogSink = std::function<void(ArchiveLogSeverity, const QString& channel, const QString& message)>;

// Replaces the sink (an empty function restores the default); returns the previous one.
ArchiveLogSink setArchiveLogSink(ArchiveLogSink sink);

void archiveLogWarning(const QString& channel, const QString& message);
void archiveLogError(const QString& channel, const QString& message);

} // namespace Zdk
