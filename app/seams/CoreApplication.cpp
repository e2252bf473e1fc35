#include "app/seams/CoreApplication.h"

#include "platform/memory_info.h"

#include "app/seams/LogManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace Zdk {

namespace {

std::array<std::atomic<bool>, 13> runTimeFeatures = {true, false, false, false, false, true, false,
                                                      false, false, false, true, false, true};
std::atomic<unsigned> vramOverride{0};
std::atomic<bool> resourcesAnalyticsName{false};
KxCoreApplication_* theCore = nullptr;
std::optional<int> downscale;

std::atomic<bool>& feature(int index)
{
    if (index < 0 || index >= int(runTimeFeatures.size()))
        throw std::out_of_range("run-time feature index out of range");
    return runTimeFeatures[std::size_t(index)];
}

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

} // namespace

VersionInfo applicationVersionInfo()
{
    static const VersionInfo info{QStringLiteral("Mattra 3D Tintor by Corvane"),
                                  QStringLiteral("Mattra 3D Tintor"),
                                  QStringLiteral("9.0.0"),
                                  QString(),
                                  QStringLiteral("0000000000000000000000000000000000000000"),
                                  QStringLiteral("x86_64"),
                                  1};
    return info;
}

void setRunTimeFeatureEnabled(int index, bool enabled) { feature(index) = enabled; }
bool isRunTimeFeatureEnabled(int index) { return feature(index); }
void setVramBudgetOverride(unsigned megabytes) { vramOverride = megabytes; }
unsigned vramBudgetOverride() { return vramOverride; }
void setWriteResourcesAnalyticsName(bool enabled) { resourcesAnalyticsName = enabled; }
bool writeResourcesAnalyticsName() { return resourcesAnalyticsName; }

std::optional<int> setViewportDownscale(std::optional<int> factor)
{
    if (factor)
        factor = std::clamp(*factor, 1, 16);
    downscale = factor;
    return downscale;
}

std::optional<int> viewportDownscale()
{
    return downscale;
}

QString pagingFileText(std::uint64_t bytes)
{
    if (bytes == 0)
        return QStringLiteral("RAM swap disabled");
    if (bytes == ~std::uint64_t(0))
        return QStringLiteral("Not bounded");
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

SystemMemoryInfo systemMemoryInfo()
{
    static const SystemMemoryInfo info = [] {
        SystemMemoryInfo result;
        const Platform::MemoryInfo memory = Platform::memoryInfo();
        result.ramBytes = memory.physicalBytes;
        result.pagingFileMaxBytes = memory.swapBytes; // the swap size plays the paging file's part
        result.ramText = QStringLiteral("%1 MB").arg(result.ramBytes / (1024 * 1024));
        result.pagingFileText = pagingFileText(result.pagingFileMaxBytes);
        return result;
    }();
    return info;
}

std::uint64_t systemMemoryBudget()
{
    return systemMemoryInfo().ramBytes;
}

QString KxPaintProject::displayName() const
{
    const QString base = QFileInfo(filePath_).baseName();
    return base.isEmpty() ? tr("Untitled") : base;
}

KxCoreApplication_::KxCoreApplication_(ecs::World&)
{
    theCore = this;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        logFilePath_ = folder + QStringLiteral("/log.txt");
        if (LogManager_* manager = LogManager_::instance())
            manager->appendDelegate(std::make_shared<FileLogDelegate>(logFilePath_));
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (quitting_)
            return;
        quitting_ = true;
        emit applicationAboutToQuit();
        emit mainLoopAboutToQuit();
    });
    QMetaObject::invokeMethod(this, "mainLoopStarted_", Qt::QueuedConnection);
}

KxCoreApplication_::~KxCoreApplication_()
{
    if (theCore == this)
        theCore = nullptr;
}

KxCoreApplication_* KxCoreApplication_::instance()
{
    return theCore;
}

void KxCoreApplication_::mainLoopStarted_()
{
    emit mainLoopStarted();
    if (!stopRequested_)
        emit applicationStarted();
}

void KxCoreApplication_::requestApplicationStop()
{
    stopRequested_ = true;
    if (project_)
        emit projectAboutToClose();
    QCoreApplication::quit();
}

} // namespace Zdk
