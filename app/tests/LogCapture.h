#pragma once
// Collects what is logged while it lives, through a log manager of its own
// when the test has none.
#include "app/seams/LogManager.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Zdk::Testing {

struct LoggedLine {
    LogSeverity severity;
    QString channel;
    QString message;
};

class LogCapture {
public:
    LogCapture()
    {
        if (LogManager_::instance() == nullptr)
            ownManager_.emplace();
        LogManager_::instance()->appendDelegate(sink_);
    }
    ~LogCapture() { sink_->active = false; }

    std::vector<LoggedLine> lines() const
    {
        std::lock_guard lock(sink_->mutex);
        return sink_->lines;
    }
    std::vector<LoggedLine> linesOn(const QString& channel) const
    {
        std::vector<LoggedLine> result;
        for (const LoggedLine& line : lines())
            if (line.channel == channel)
                result.push_back(line);
        return result;
    }

private:
    struct Sink : ILogDelegate {
        void log(LogSeverity severity, const LogChannel& channel, const QString& message) override
        {
            std::lock_guard lock(mutex);
            if (active)
                lines.push_back({severity, channel, message});
        }
        mutable std::mutex mutex;
        std::vector<LoggedLine> lines;
        bool active = true;
    };
    std::optional<LogManager_> ownManager_;
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

} // namespace Zdk::Testing
