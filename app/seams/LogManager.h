#pragma once
// Stand-in for the log manager of services/ until it lands: severities,
// delegates, start-up buffering and Qt's message handler.
#include <QObject>
#include <QReadWriteLock>
#include <QString>

#include <memory>
#include <vector>

namespace Zdk {

enum LogSeverity : int { INFO = 0, WARNING = 1, ERROR = 2, DBG_INFO = 3, DBG_WARNING = 4, DBG_ERROR = 5 };
using LogChannel = QString;

class ILogDelegate {
public:
    virtual ~ILogDelegate() = default;
    virtual void log(LogSeverity severity, const LogChannel& channel, const QString& message) = 0;
};

class LogManager_ {
public:
    LogManager_();
    ~LogManager_();

    static LogManager_* instance();

    void log(LogSeverity severity, const LogChannel& channel, const QString& message);
    // Appends the delegate and replays the buffered messages into it, except
    // those whose channel starts with skipPrefix (an empty prefix skips none).
    void addDelegate(std::shared_ptr<ILogDelegate> delegate, const QString& skipPrefix);
    void stopBuffering();
    // Appends a delegate that wants only what is logged from now on; the
    // buffer stays for the log console.
    void appendDelegate(std::shared_ptr<ILogDelegate> delegate);

    // Routes Qt's own messages to the log on channel "Qt".
    static void installMessageHandler();

private:
    class BufferingDelegate;
    QReadWriteLock lock_;
    std::vector<std::shared_ptr<ILogDelegate>> delegates_;
    std::shared_ptr<BufferingDelegate> buffer_;
};

class LogToSignal : public QObject, public ILogDelegate {
    Q_OBJECT
public:
    void log(LogSeverity severity, const LogChannel& channel, const QString& message) override
    {
        emit messageAdded(severity, channel, message);
    }
signals:
    void messageAdded(Zdk::LogSeverity severity, const QString& channel, const QString& message);
};

void logInfo(const LogChannel& channel, const QString& message);
void logWarning(const LogChannel& channel, const QString& message);
void logError(const LogChannel& channel, const QString& message);

// The folder, the complete base name, ".back." and the suffix of a path.
QString backupFileName(const QString& path);

} // namespace Zdk

Q_DECLARE_METATYPE(Zdk::LogSeverity)
