#pragma once
// The application-wide owner of the open project and its state machine
// (closed, loaded, locked), the entry point to create, open and save
// projects, and the tracker of the main loop's start and end.
#include "kxapplicationstate/ProjectEvents.h"
#include "kxapplicationstate/ProjectLoadingOptions.h"
#include "kxapplicationstate/SaveMode.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class QThread;

namespace ecs {
class World;
}

namespace Zdk {

class AbstractArchive;
class ApplicationSerialQueue;
class KxPaintProject;

class KxCoreApplication_ : public QObject {
    Q_OBJECT
public:
    enum State { PROJECT_CLOSED = 0, PROJECT_LOADED = 1, PROJECT_LOCKED = 2 };
    Q_ENUM(State)
    enum Action { LOCK_PROJECT = 0, UNLOCK_PROJECT = 1, CLOSE_PROJECT = 2 };
    Q_ENUM(Action)
    enum ApplicationStage { STAGE_NOT_STARTED = 0, STAGE_MAIN_LOOP = 1, STAGE_STARTED = 2 };

    explicit KxCoreApplication_(ecs::World* world);
    ~KxCoreApplication_() override;

    // The one instance, or null before it is made and after it is gone.
    static KxCoreApplication_* instance();

    Q_INVOKABLE State state() const;
    Q_INVOKABLE bool doAction(Zdk::KxCoreApplication_::Action t);

    KxPaintProject* project() const;
    QUrl projectUrl() const;
    bool isProjectModified(QStringList* names = nullptr) const;
    ApplicationStage applicationStage() const;
    bool isStopRequested() const;

    bool newProject(const QString& templatePath = {});
    bool openProject(const QString& path);
    bool openProject(std::unique_ptr<AbstractArchive> archive);
    bool saveProject(const QString& path = {}, std::optional<SaveMode> mode = std::nullopt);
    bool saveProjectCopy(const QString& path, std::optional<SaveMode> mode = std::nullopt);
    bool saveProjectAsTemplate(const QString& path, const QVariant& templateSettings = {});
    bool saveProjectToArchive(std::unique_ptr<AbstractArchive> archive);

    ProjectLoadingOptions& creationSettings();
    void setCreationSettings(const ProjectLoadingOptions& options);
    // Lets the modules that know a stored form fill `options` from `archive`.
    void readLoadingOptions(const AbstractArchive& archive, ProjectLoadingOptions* options);

    ApplicationSerialQueue* serialQueue();
    void setRenderThread(QThread* thread);
    QThread* renderThread() const;
    // The run's log file, as the shell's file log reports it.
    QString logFilePath() const;
    void setLogFilePath(const QString& path);

public slots:
    void requestApplicationStop();

signals:
    void loadLoadingOptions(const Zdk::AbstractArchive& archive, Zdk::ProjectLoadingOptions* options);
    void mainLoopStarted();
    void applicationStarted();
    void applicationAboutToQuit();
    void mainLoopAboutToQuit();
    void projectOpened(Zdk::ProjectOpenedFlags flags, const QString& template_path);
    void projectLoaded(Zdk::ProjectOpenedFlags flags);
    void projectAboutToLock();
    void projectUnlocked();
    void projectAboutToClose();
    void projectAboutToSave(const QString& url);
    void projectSaved();

private slots:
    void mainLoopStarted_();
    void aboutToQuit_();
    void onProjectAboutToSave_(const QString& url);
    void onProjectSaved_();

private:
    bool setProject(ProjectOpenedFlags flags, const QString& templatePath);
    void closeProject();
    template <class E>
    void post(E event);

    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Zdk
