#include "kxapplicationstate/KxCoreApplication_.h"

#include "ecs/World.h"
#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/ApplicationSerialQueue.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "resources/ResourceKindRegistration.h"
#include "paintdata/resource/ResourceOrphanage.h"
#include "paintdata/resource/ResourcesManager_.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <cstdint>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Application");
KxCoreApplication_* theCore = nullptr;
std::atomic<std::int32_t> newProjectCounter{0};

} // namespace

class KxCoreApplication_::Impl {
public:
    std::unique_ptr<KxPaintProject> project;
    QString logFilePath;
    State state = PROJECT_CLOSED;
    QThread* renderThread = nullptr;
    ProjectLoadingOptions loadingOptions;
    bool stopRequested = false;
    ApplicationStage stage = STAGE_NOT_STARTED;
    ecs::World* world = nullptr;
    // Made here only when nobody made it before; destroyed with us then.
    std::unique_ptr<ArchiveRegistry> archiveRegistry;
    std::unique_ptr<ResourcesManager_> resourcesManager;
    bool ownsOrphanage = false;
    ApplicationSerialQueue serialQueue;
};

KxCoreApplication_::KxCoreApplication_(ecs::World* world)
    : d(std::make_unique<Impl>())
{
    d->world = world;
    if (ArchiveRegistry::instance() == nullptr)
        d->archiveRegistry = std::make_unique<ArchiveRegistry>();
    if (ResourcesManager_::existingInstance() == nullptr)
        d->resourcesManager = std::make_unique<ResourcesManager_>();
    if (ResourceOrphanage::instance() == nullptr) {
        try {
            ResourceOrphanage::ensureInstance();
            d->ownsOrphanage = true;
        } catch (...) {
            // Projects still open; resources they name but no library has are not restored.
            printCurrentException("Application");
        }
    }
    // Projects and presets recreate the resources they embed.
    registerResourceKinds();
    if (theCore == nullptr)
        theCore = this;
    QMetaObject::invokeMethod(this, "mainLoopStarted_", Qt::QueuedConnection);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &KxCoreApplication_::aboutToQuit_);
}

KxCoreApplication_::~KxCoreApplication_()
{
    aboutToQuit_();
    // The project goes before the registry its archive is listed in.
    d->project.reset();
    // Its archive is listed in the registry too.
    if (d->ownsOrphanage)
        ResourceOrphanage::destroyInstance();
    d->resourcesManager.reset();
    d.reset();
    if (theCore == this)
        theCore = nullptr;
}

KxCoreApplication_* KxCoreApplication_::instance()
{
    return theCore;
}

template <class E>
void KxCoreApplication_::post(E event)
{
    if (d->world != nullptr)
        d->world->dispatcher().trigger(std::move(event));
}

KxCoreApplication_::State KxCoreApplication_::state() const
{
    return d->state;
}

bool KxCoreApplication_::doAction(Action t)
{
    const auto unexpected = [] {
        AppLog::dbgError(kChannel, QStringLiteral("Unexpected transition"));
        return false;
    };
    switch (d->state) {
    case PROJECT_LOADED:
        if (t != LOCK_PROJECT)
            return unexpected();
        if (d->project) {
            emit projectAboutToLock();
            d->state = PROJECT_LOCKED;
        }
        return true;
    case PROJECT_LOCKED:
        if (t == UNLOCK_PROJECT) {
            if (d->project) {
                d->state = PROJECT_LOADED;
                emit projectUnlocked();
            }
            return true;
        }
        if (t == CLOSE_PROJECT) {
            if (d->project)
                closeProject();
            return true;
        }
        return unexpected();
    default:
        return false;
    }
}

void KxCoreApplication_::closeProject()
{
    emit projectAboutToClose();
    post(KxProjectAboutToClose{});
    d->project->close();
    std::unique_ptr<KxPaintProject> closing = std::move(d->project);
    closing.reset();
    d->loadingOptions = ProjectLoadingOptions{};
    d->state = PROJECT_CLOSED;
    post(KxProjectClosed{});
}

KxPaintProject* KxCoreApplication_::project() const
{
    return d->project.get();
}

QUrl KxCoreApplication_::projectUrl() const
{
    if (!d->project || d->project->archive() == nullptr)
        return {};
    return d->project->archive()->url();
}

bool KxCoreApplication_::isProjectModified(QStringList* names) const
{
    return d->project && d->project->modifiedDocuments(names);
}

KxCoreApplication_::ApplicationStage KxCoreApplication_::applicationStage() const
{
    return d->stage;
}

bool KxCoreApplication_::isStopRequested() const
{
    return d->stopRequested;
}

bool KxCoreApplication_::newProject(const QString& templatePath)
{
    std::unique_ptr<KxPaintProject> created;
    try {
        if (!templatePath.isEmpty()) {
            created = std::make_unique<KxPaintProject>(KxPaintProject::FromTemplate{}, templatePath,
                                                       &d->loadingOptions);
        } else {
            const QString name = QStringLiteral("new_project_%1").arg(newProjectCounter++);
            created = std::make_unique<KxPaintProject>(KxPaintProject::NewInMemory{}, name, &d->loadingOptions);
        }
    } catch (...) {
        printCurrentException("Application");
        return false;
    }
    d->project = std::move(created);
    return setProject(PROJECT_CREATED, templatePath);
}

bool KxCoreApplication_::openProject(const QString& path)
{
    try {
        d->project = std::make_unique<KxPaintProject>(KxPaintProject::Open{}, path, &d->loadingOptions);
    } catch (...) {
        // A project file whose properties cannot be read is not opened.
        printCurrentException("Application");
        return false;
    }
    return setProject(PROJECT_OPENED, {});
}

bool KxCoreApplication_::openProject(std::unique_ptr<AbstractArchive> archive)
{
    try {
        d->project = std::make_unique<KxPaintProject>(std::move(archive), &d->loadingOptions);
    } catch (...) {
        printCurrentException("Application");
        return false;
    }
    return setProject(PROJECT_OPENED, {});
}

bool KxCoreApplication_::setProject(ProjectOpenedFlags flags,
                                    const QString& templatePath)
{
    if (!d->project->start()) {
        d->project.reset();
        return false;
    }
    post(KxProjectAboutToLoad{flags});
    d->state = PROJECT_LOADED;
    connect(d->project.get(), &KxPaintProject::projectAboutToSave, this, &KxCoreApplication_::onProjectAboutToSave_);
    connect(d->project.get(), &KxPaintProject::projectSaved, this, &KxCoreApplication_::onProjectSaved_);
    emit projectOpened(flags, templatePath);
    emit projectLoaded(flags);
    post(KxProjectLoaded{flags});
    return true;
}

bool KxCoreApplication_::saveProject(const QString& path, std::optional<SaveMode> mode)
{
    if (d->state != PROJECT_LOCKED || !d->project)
        return false;
    if (!mode) {
        const QString current = d->project->path();
        const bool inPlace =
            path.isEmpty() || (!current.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(current).absoluteFilePath());
        mode = inPlace ? INCREMENTAL : FULL;
    }
    return d->project->save(path, *mode);
}

bool KxCoreApplication_::saveProjectCopy(const QString& path, std::optional<SaveMode> mode)
{
    if (d->state != PROJECT_LOCKED || !d->project)
        return false;
    return d->project->saveCopy(path, mode.value_or(INCREMENTAL));
}

bool KxCoreApplication_::saveProjectAsTemplate(const QString& path, const QVariant& templateSettings)
{
    if (d->state != PROJECT_LOCKED || !d->project || path.isEmpty())
        return false;
    return d->project->saveAsTemplate(path, templateSettings);
}

bool KxCoreApplication_::saveProjectToArchive(std::unique_ptr<AbstractArchive> archive)
{
    if (d->state != PROJECT_LOCKED || !d->project)
        return false;
    return d->project->saveToArchive(std::move(archive));
}

ProjectLoadingOptions& KxCoreApplication_::creationSettings()
{
    return d->loadingOptions;
}

void KxCoreApplication_::setCreationSettings(const ProjectLoadingOptions& options)
{
    d->loadingOptions = options;
}

void KxCoreApplication_::readLoadingOptions(const AbstractArchive& archive, ProjectLoadingOptions* options)
{
    emit loadLoadingOptions(archive, options);
}

ApplicationSerialQueue* KxCoreApplication_::serialQueue()
{
    return &d->serialQueue;
}

void KxCoreApplication_::setRenderThread(QThread* thread)
{
    d->renderThread = thread;
}

QThread* KxCoreApplication_::renderThread() const
{
    return d->renderThread;
}

QString KxCoreApplication_::logFilePath() const
{
    return d->logFilePath;
}

void KxCoreApplication_::setLogFilePath(const QString& path)
{
    d->logFilePath = path;
}

void KxCoreApplication_::requestApplicationStop()
{
    if (d->state == PROJECT_LOADED) {
        if (d->project) {
            emit projectAboutToLock();
            d->state = PROJECT_LOCKED;
        }
        doAction(CLOSE_PROJECT);
    }
    QCoreApplication::quit();
    d->stopRequested = true;
}

void KxCoreApplication_::mainLoopStarted_()
{
    if (d->stopRequested)
        return;
    emit mainLoopStarted();
    d->stage = STAGE_MAIN_LOOP;
    if (d->stopRequested)
        return;
    emit applicationStarted();
    d->stage = STAGE_STARTED;
}

void KxCoreApplication_::aboutToQuit_()
{
    if (d->stage == STAGE_STARTED) {
        emit applicationAboutToQuit();
        d->stage = STAGE_MAIN_LOOP;
    }
    if (d->stage == STAGE_MAIN_LOOP) {
        emit mainLoopAboutToQuit();
        d->stage = STAGE_NOT_STARTED;
    }
}

void KxCoreApplication_::onProjectAboutToSave_(const QString& url)
{
    emit projectAboutToSave(url);
    post(KxProjectAboutToSave{url});
}

void KxCoreApplication_::onProjectSaved_()
{
    emit projectSaved();
    post(KxProjectSaved{});
}

} // namespace Zdk
