#pragma once
// Stand-in for the core application of kxapplicationstate/ until it lands:
// the loop-start and quit signals, the serial queue's blocked features, the
// run-time feature table, the VRAM override and the system memory report.
#include "ecs/World.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

class QThread;

namespace Zdk {

// The storage of a project (serializers' archive layer).
class AbstractArchive {
public:
    virtual ~AbstractArchive() = default;
    virtual bool isWritable(const QUrl& path) const = 0;
    virtual QUrl url() const = 0;
};

struct VersionInfo {
    QString name;
    QString displayName;
    QString version;
    QString preRelease;
    QString commit;
    QString architecture;
    int buildNumber = 0;
};
VersionInfo applicationVersionInfo();

struct ProjectCreationSettings {
    std::optional<QUrl> meshUrl;
    std::optional<QList<QUrl>> meshMapUrls;
    std::optional<int> uvTileWorkflow;
    std::optional<QUrl> exportPath;
};

// Thirteen process-wide switches; indices outside 0..12 throw std::out_of_range.
void setRunTimeFeatureEnabled(int index, bool enabled);
bool isRunTimeFeatureEnabled(int index);
void setVramBudgetOverride(unsigned megabytes);
unsigned vramBudgetOverride();
void setWriteResourcesAnalyticsName(bool enabled);
bool writeResourcesAnalyticsName();

struct SystemMemoryInfo {
    std::uint64_t ramBytes = 0;
    std::uint64_t pagingFileMaxBytes = 0; // 0 disabled, all bits set for unbounded
    QString ramText;
    QString pagingFileText;
};
SystemMemoryInfo systemMemoryInfo();
std::uint64_t systemMemoryBudget();
QString pagingFileText(std::uint64_t bytes);

// The viewport's downscale factor: clamped to 1..16, or absent for automatic.
std::optional<int> setViewportDownscale(std::optional<int> factor);
std::optional<int> viewportDownscale();

class ApplicationSerialQueue : public QObject {
    Q_OBJECT
signals:
    void currentBlockedFeaturesChanged(int blockedFeatures);
};

class KxPaintProject : public QObject {
    Q_OBJECT
public:
    AbstractArchive* archive() const { return archive_; }
    void setArchive(AbstractArchive* archive) { archive_ = archive; emit archiveChanged(); }
    QString displayName() const;
    void setFilePath(const QString& path) { filePath_ = path; }
signals:
    void archiveChanged();

private:
    AbstractArchive* archive_ = nullptr;
    QString filePath_;
};

class KxCoreApplication_ : public QObject {
    Q_OBJECT
public:
    explicit KxCoreApplication_(ecs::World& world);
    ~KxCoreApplication_() override;

    static KxCoreApplication_* instance();

    ApplicationSerialQueue* serialQueue() { return &serialQueue_; }
    KxPaintProject* project() const { return project_; }
    QString logFilePath() const { return logFilePath_; }
    void setRenderThread(QThread* thread) { renderThread_ = thread; }
    QThread* renderThread() const { return renderThread_; }
    bool isStopRequested() const { return stopRequested_; }
    // Lets tests and the project stand-in announce an open project.
    void setProject(KxPaintProject* project) { project_ = project; }

public slots:
    void requestApplicationStop();

signals:
    void mainLoopStarted();
    void applicationStarted();
    void applicationAboutToQuit();
    void mainLoopAboutToQuit();
    void projectOpened(const QUrl& url, bool readOnly);
    void projectAboutToClose();

private slots:
    void mainLoopStarted_();

private:
    ApplicationSerialQueue serialQueue_;
    QPointer<KxPaintProject> project_;
    QString logFilePath_;
    QThread* renderThread_ = nullptr;
    bool stopRequested_ = false;
    bool quitting_ = false;
};

} // namespace Zdk
