#include "zdkqt/Logger.h"

#include <utility>

namespace Zdk {

StreamLogger::StreamLogger(Sink sink)
    : sink_(std::move(sink))
{
}

StreamLogger::StreamLogger(StreamLogger&& other) noexcept
    : StreamLogger(Sink())
{
    swap(other);
    sink_.swap(other.sink_);
}

StreamLogger& StreamLogger::operator=(StreamLogger&& other) noexcept
{
    swap(other);
    sink_.swap(other.sink_);
    return *this;
}

StreamLogger::~StreamLogger()
{
    const std::string text = str();
    if (sink_ && !text.empty())
        sink_(text);
}

void Logger::setCallback(Callback callback)
{
    callback_ = std::move(callback);
}

StreamLogger Logger::stream(LogSeverity severity, const std::string& context) const
{
    if (!callback_)
        return StreamLogger([](const std::string&) {});
    return StreamLogger([callback = callback_, severity, context](const std::string& text) {
        callback(severity, context, text);
    });
}

} // namespace Zdk
