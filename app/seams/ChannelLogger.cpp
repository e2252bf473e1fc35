#include "app/seams/ChannelLogger.h"

#include "app/seams/LogManager.h"

#include <utility>

namespace Zdk {

ChannelLogger::ChannelLogger(QByteArray channel)
    : channel_(QString::fromUtf8(channel))
{
}

void ChannelLogger::log(int level, const QString& context, const QString& text) const
{
    LogManager_* manager = LogManager_::instance();
    if (manager == nullptr)
        return;
    QString channel = channel_;
    if (!context.isEmpty())
        channel = channel.isEmpty() ? context : channel + QLatin1Char('/') + context;
    const LogSeverity severity = level >= INFO && level <= DBG_ERROR ? static_cast<LogSeverity>(level) : DBG_INFO;
    manager->log(severity, channel, text);
}

void ChannelLogger::forwardAsDeveloper(Logger::LogSeverity severity, const std::string& context,
                                       const std::string& text) const
{
    int level = DBG_INFO;
    if (severity == Logger::Warning)
        level = DBG_WARNING;
    else if (severity == Logger::Error)
        level = DBG_ERROR;
    log(level, QString::fromStdString(context), QString::fromStdString(text));
}

void ChannelLogger::forwardToUser(Logger::LogSeverity severity, const std::string& context,
                                  const std::string& text) const
{
    int level = DBG_INFO;
    if (severity == Logger::Warning)
        level = WARNING;
    else if (severity == Logger::Error)
        level = ERROR;
    log(level, QString::fromStdString(context), QString::fromStdString(text));
}

} // namespace Zdk
