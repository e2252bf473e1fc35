#include "app/CoreServices.h"

#include "app/seams/LogManager.h"
#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/archive/QtResourceArchive.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <mutex>

namespace Zdk {

namespace {

// Writes every log message into the run's log file, keeping the previous run's.
class FileLogDelegate : public ILogDelegate {
public:
    explicit FileLogDelegate(const QString& path)
        : file_(path)
    {
        QFile::remove(backupFileName(path));
        QFile::rename(path, backupFileName(path));
        if (file_.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
            stream_.setDevice(&file_);
    }
    void log(LogSeverity severity, const LogChannel& channel, const QString& message) override
    {
        static const char* const words[] = {"INFO", "WARNING", "ERROR", "DBG INFO", "DBG WARNING", "DBG ERROR"};
        std::lock_guard hold(mutex_);
        if (!file_.isOpen())
            return;
        const char* word = severity >= 0 && severity <= 5 ? words[severity] : "INFO";
        stream_ << QStringLiteral("[%1] <%2> %3\n").arg(QLatin1String(word), channel, message);
        stream_.flush();
    }

private:
    std::mutex mutex_;
    QFile file_;
    QTextStream stream_;
};

void forwardToLogManager(LogSeverity severity, const QString& channel, const QString& message)
{
    if (LogManager_* manager = LogManager_::instance()) {
        manager->log(severity, channel, message);
        return;
    }
    // Without a log manager (tools, tests) Qt's streams still show it.
    const QString line = QStringLiteral("<%1> %2").arg(channel, message);
    if (severity == INFO || severity == DBG_INFO)
        qInfo().noquote() << line;
    else
        qWarning().noquote() << line;
}

} // namespace

struct CoreServices::Private {
    AppLog::Sink previousAppLogSink;
    ArchiveLogSink previousArchiveLogSink;
    std::unique_ptr<FileSystemArchive> fileSystem;
    std::unique_ptr<QtResourceArchive> resources;
};

CoreServices::CoreServices(KxCoreApplication_& core)
    : d(std::make_unique<Private>())
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        const QString logFile = folder + QStringLiteral("/log.txt");
        if (LogManager_* manager = LogManager_::instance())
            manager->appendDelegate(std::make_shared<FileLogDelegate>(logFile));
        core.setLogFilePath(logFile);
    }
    // Both severity scales are the log manager's, in the same order.
    d->previousAppLogSink = AppLog::setSink([](AppLog::Severity severity, const QString& channel, const QString& message) {
        forwardToLogManager(LogSeverity(severity), channel, message);
    });
    d->previousArchiveLogSink =
        setArchiveLogSink([](ArchiveLogSeverity severity, const QString& channel, const QString& message) {
            forwardToLogManager(LogSeverity(int(severity)), channel, message);
        });

    // The core application made the registry these join.
    d->fileSystem = std::make_unique<FileSystemArchive>(QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite);
    if (!d->fileSystem->registerArchive())
        d->fileSystem.reset();
    d->resources = std::make_unique<QtResourceArchive>(QUrl(QStringLiteral("qt:///")));
    if (!d->resources->registerArchive())
        d->resources.reset();
}

CoreServices::~CoreServices()
{
    d->resources.reset();
    d->fileSystem.reset();
    setArchiveLogSink(std::move(d->previousArchiveLogSink));
    AppLog::setSink(std::move(d->previousAppLogSink));
}

} // namespace Zdk
