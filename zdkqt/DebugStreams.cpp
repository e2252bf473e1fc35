#include "zdkqt/DebugStreams.h"

namespace Zdk {
namespace {

QDebug prefixed(QDebug stream, const char* level, const QString& channel)
{
    stream.noquote() << QStringLiteral("[DBG %1][%2]").arg(QLatin1String(level), channel);
    stream.quote();
    return stream;
}

} // namespace

QDebug dbgError(const QString& channel)
{
    return prefixed(QMessageLogger().critical(), "ERROR", channel);
}

QDebug dbgWarning(const QString& channel)
{
    return prefixed(QMessageLogger().warning(), "WARNING", channel);
}

QDebug dbgInfo(const QString& channel)
{
    return prefixed(QMessageLogger().debug(), "INFO", channel);
}

QString makeLogChannel(const char* name)
{
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace Zdk
