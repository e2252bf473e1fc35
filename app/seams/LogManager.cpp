#include "app/seams/LogManager.h"

#include <QFileInfo>
#include <QMetaType>

#include <atomic>

namespace Zdk {

namespace {
std::atomic<LogManager_*> theManager{nullptr};

void routeQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    LogManager_* manager = theManager.load();
    if (manager == nullptr)
        return;
    const LogSeverity severity = type == QtDebugMsg ? DBG_INFO : type == QtWarningMsg ? DBG_WARNING : DBG_ERROR;
    manager->log(severity, QStringLiteral("Qt"), message);
}
} // namespace

class LogManager_::BufferingDelegate : public ILogDelegate {
public:
    struct Entry {
        LogSeverity severity;
        LogChannel channel;
        QString message;
    };
    void log(LogSeverity severity, const LogChannel& channel, const QString& message) override
    {
        QWriteLocker hold(&lock);
        entries.push_back({severity, channel, message});
    }
    QReadWriteLock lock;
    std::vector<Entry> entries;
};

LogManager_::LogManager_()
    : buffer_(std::make_shared<BufferingDelegate>())
{
    qRegisterMetaType<LogSeverity>("Zdk::LogSeverity");
    qRegisterMetaType<LogSeverity>("LogSeverity");
    qRegisterMetaType<QString>("LogChannel");
    delegates_.push_back(buffer_);
    theManager.store(this);
}

LogManager_::~LogManager_()
{
    LogManager_* self = this;
    theManager.compare_exchange_strong(self, nullptr);
}

LogManager_* LogManager_::instance()
{
    return theManager.load();
}

void LogManager_::log(LogSeverity severity, const LogChannel& channel, const QString& message)
{
    QReadLocker hold(&lock_);
    for (const auto& delegate : delegates_)
        delegate->log(severity, channel, message);
}

void LogManager_::addDelegate(std::shared_ptr<ILogDelegate> delegate, const QString& skipPrefix)
{
    QWriteLocker hold(&lock_);
    delegates_.push_back(delegate);
    if (!buffer_)
        return;
    QWriteLocker holdBuffer(&buffer_->lock);
    for (const auto& entry : buffer_->entries) {
        if (!skipPrefix.isEmpty() && entry.channel.startsWith(skipPrefix))
            continue;
        delegate->log(entry.severity, entry.channel, entry.message);
    }
    buffer_->entries.clear();
}

void LogManager_::appendDelegate(std::shared_ptr<ILogDelegate> delegate)
{
    QWriteLocker hold(&lock_);
    delegates_.push_back(std::move(delegate));
}

void LogManager_::stopBuffering()
{
    QWriteLocker hold(&lock_);
    if (!buffer_)
        return;
    std::erase(delegates_, std::static_pointer_cast<ILogDelegate>(buffer_));
    buffer_.reset();
}

void LogManager_::installMessageHandler()
{
    qInstallMessageHandler(&routeQtMessage);
}

static void logThrough(LogSeverity severity, const LogChannel& channel, const QString& message)
{
    if (LogManager_* manager = LogManager_::instance())
        manager->log(severity, channel, message);
}

void logInfo(const LogChannel& channel, const QString& message) { logThrough(INFO, channel, message); }
void logWarning(const LogChannel& channel, const QString& message) { logThrough(WARNING, channel, message); }
void logError(const LogChannel& channel, const QString& message) { logThrough(ERROR, channel, message); }

QString backupFileName(const QString& path)
{
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".back.") + info.suffix();
}

} // namespace Zdk
