#pragma once
// The kit's small logging front end: a module owns one Logger, its owner
// installs a callback once, and messages are streamed through a temporary
// StreamLogger that delivers its text when it dies.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace Zdk {

class StreamLogger : public std::ostringstream {
public:
    using Sink = std::function<void(const std::string&)>;

    explicit StreamLogger(Sink sink);
    StreamLogger(StreamLogger&& other) noexcept;
    StreamLogger& operator=(StreamLogger&& other) noexcept;
    StreamLogger(const StreamLogger&) = delete;
    StreamLogger& operator=(const StreamLogger&) = delete;
    ~StreamLogger() override;

private:
    Sink sink_;
};

class Logger {
public:
    enum LogSeverity : std::int32_t { Info = 0, Warning = 1, Error = 2 };
    using Callback = std::function<void(LogSeverity, const std::string& context, const std::string& text)>;

    void setCallback(Callback callback);

    // The stream keeps the callback as it is now; replacing it later does not
    // redirect messages already being written.
    StreamLogger stream(LogSeverity severity, const std::string& context) const;
    StreamLogger info(const std::string& context) const { return stream(Info, context); }
    StreamLogger warning(const std::string& context) const { return stream(Warning, context); }
    StreamLogger error(const std::string& context) const { return stream(Error, context); }

private:
    Callback callback_;
};

} // namespace Zdk
