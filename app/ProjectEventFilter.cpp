#include "app/ProjectEventFilter.h"

#include "app/ProjectManagement.h"
#include "kxapplicationstate/ApplicationSerialQueue.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "resources/scene/SceneFormats.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

namespace Zdk {

namespace {

const QString kProjectSuffix = QStringLiteral("wmr");
// Bit of the blocked features that stops project commands.
constexpr int kProjectCommandsBlocked = 1;

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void queueCommand(QObject* receiver, const char* method, const QUrl& url)
{
    QMetaObject::invokeMethod(receiver, method, Qt::QueuedConnection, Q_ARG(QUrl, url));
}

} // namespace

ProjectEventFilter::ProjectEventFilter()
    : launcher_(startDetached)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ProjectEventFilter::~ProjectEventFilter() = default;

void ProjectEventFilter::setTargets(QObject* meshImport, QObject* projectCommands,
                                    std::function<void()> cancelDefaultProject)
{
    meshImport_ = meshImport;
    projectCommands_ = projectCommands;
    cancelDefaultProject_ = std::move(cancelDefaultProject);
    if (pendingFile_) {
        const QUrl url = *pendingFile_;
        pendingFile_.reset();
        handleFileOpen(url);
    }
}

void ProjectEventFilter::setTargets(QObject* meshImport, ProjectManagement* projectManagement)
{
    QPointer<ProjectManagement> guarded = projectManagement;
    setTargets(meshImport, projectManagement, [guarded] {
        if (guarded)
            guarded->cancelDefaultProject();
    });
}

void ProjectEventFilter::setProcessLauncher(ProcessLauncher launcher)
{
    launcher_ = std::move(launcher);
}

bool ProjectEventFilter::isProjectFile(const QString& fileName)
{
    return fileName.endsWith(QLatin1Char('.') + kProjectSuffix, Qt::CaseInsensitive);
}

bool ProjectEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        handleFileOpen(static_cast<QFileOpenEvent*>(event)->url());
        return true;
    }
    if (QApplication::activeModalWidget() != nullptr)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (filterDragAndDrop(event))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool ProjectEventFilter::filterDragAndDrop(QEvent* event)
{
    KxCoreApplication_* core = KxCoreApplication_::instance();
    if (meshImport_ == nullptr || projectCommands_ == nullptr || core == nullptr)
        return false;
    if ((core->serialQueue()->currentBlockedFeatures() & kProjectCommandsBlocked) != 0)
        return false;
    // Drag-enter and drag-move events derive from the drop event.
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drop->mimeData();
    if (mime == nullptr || mime->urls().size() != 1)
        return false;
    const QUrl url = mime->urls().constFirst();
    const QString fileName = url.fileName(QUrl::FullyDecoded);
    const bool project = isProjectFile(fileName);
    const KxCoreApplication_::State state = core->state();
    if (!project && !(isMeshFormatSupported(QFileInfo(fileName)) && state != KxCoreApplication_::PROJECT_LOCKED))
        return false;

    if (event->type() == QEvent::Drop) {
        if (project)
            queueCommand(projectCommands_, "openProject", url);
        else if (state == KxCoreApplication_::PROJECT_LOADED)
            queueCommand(meshImport_, "onEditMeshSettings", url);
        else
            queueCommand(projectCommands_, "newProject", url);
    }
    drop->acceptProposedAction();
    drop->accept();
    return true;
}

void ProjectEventFilter::handleFileOpen(const QUrl& url)
{
    KxCoreApplication_* core = KxCoreApplication_::instance();
    if (projectCommands_ == nullptr || core == nullptr) {
        pendingFile_ = url;
        return;
    }
    if (cancelDefaultProject_)
        cancelDefaultProject_();
    if (core->applicationStage() != KxCoreApplication_::STAGE_STARTED) {
        QTimer::singleShot(0, this, [this, url] { handleFileOpen(url); });
        return;
    }
    if (core->state() != KxCoreApplication_::PROJECT_CLOSED) {
        // "--" ends the options, so that a file name starting with "-" is
        // taken as the project path.
        launcher_(QCoreApplication::applicationFilePath(), {QStringLiteral("--"), url.toLocalFile()});
        return;
    }
    QMetaObject::invokeMethod(projectCommands_, "openProject", Qt::DirectConnection, Q_ARG(QUrl, url));
}

} // namespace Zdk
