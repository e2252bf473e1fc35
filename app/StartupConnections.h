#pragma once
// Handlers that the start-up connects between services that know nothing of
// each other, and the logger callbacks it hands to modules with a kit Logger.
#include "zdkqt/Logger.h"

#include <QString>

namespace Zdk {

class CrashReporter;
class KxCoreApplication_;
class Stats_;

// Developer messages on channel "NetUtils".
Logger::Callback netUtilsLogCallback();
// Channel "Baking": warnings and errors reach the user.
Logger::Callback bakingLogCallback();

// When the main loop starts, the crash reporter behind *reporter offers the
// dumps of earlier runs, and the number handled is recorded as a usage event.
void connectCrashCount(KxCoreApplication_& core, CrashReporter* const* reporter);
// Records each bug report sent with the total count.
void connectBugReportCount(Stats_& stats);
void connectCrashReportSent(CrashReporter& reporter);

// The automatic unwrap plug-in's severities: 0 error, 1 warning, 2 information;
// others are dropped.
void forwardAutomaticUnwrapLog(int severity, const QString& message);

} // namespace Zdk
