#pragma once
// Developer diagnostics of the kit: plain Qt messages with a channel prefix,
// for code that has no Logger of its own. They bypass the log manager.
#include <QDebug>
#include <QString>

namespace Zdk {

// Each stream already holds "[DBG <LEVEL>][<channel>]"; Qt's message handler
// receives the whole message when the last copy of the stream is destroyed.
QDebug dbgError(const QString& channel);
QDebug dbgWarning(const QString& channel);
QDebug dbgInfo(const QString& channel);

// A log-channel constant from a text (UTF-8).
QString makeLogChannel(const char* name);

} // namespace Zdk
