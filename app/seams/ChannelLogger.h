#pragma once
// Stand-in for the log manager's channel logger (services/): logs on one
// channel, at a level of the log manager, for callers that only know levels.
#include "zdkqt/Logger.h"

#include <QByteArray>
#include <QString>

namespace Zdk {

class ChannelLogger {
public:
    explicit ChannelLogger(QByteArray channel);

    // Levels 0 to 5 as the log manager's severities; any other as developer information.
    void log(int level, const QString& context, const QString& text) const;
    // Every message of the module is a developer message.
    void forwardAsDeveloper(Logger::LogSeverity severity, const std::string& context, const std::string& text) const;
    // Warnings and errors reach the user; information stays a developer message.
    void forwardToUser(Logger::LogSeverity severity, const std::string& context, const std::string& text) const;

private:
    QString channel_;
};

} // namespace Zdk
