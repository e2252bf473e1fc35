#include "app/ProjectManagementImpl.h"

#include "app/KxGuiApplication_.h"
#include "app/ShortcutSettings_.h"
#include "app/seams/LogManager.h"
#include "app/seams/MessageBox.h"
#include "kxapplicationstate/ApplicationSerialQueue.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/NewProjectDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Project management");
const QString kProjectSuffix = QStringLiteral("wmr");
const QString kRecentFilesKey = QStringLiteral("project_management/recent_files_list");
const QString kOlderRecentFilesKey = QStringLiteral("project_management/recent_file_list");
const QString kLoadFolderKey = QStringLiteral("project_management/project_file_location/load");
const QString kSaveFolderKey = QStringLiteral("project_management/project_file_location/save");

QString translated(const char* text)
{
    return QCoreApplication::translate("Zdk::ProjectManagement::Impl_", text);
}

} // namespace

ProjectManagement::Impl_::Impl_(ProjectManagement* owner_, bool useDefault)
    : QObject(owner_)
    , owner(owner_)
    , useDefaultProject(useDefault)
{
    KxGuiApplication_* gui = KxGuiApplication_::instance();
    ShortcutSettings_* shortcuts = ShortcutSettings_::instance();
    const auto makeAction = [&](const char* text, const char* name, auto slot, bool enabled) {
        auto* action = new QAction(ProjectManagement::tr(text), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const auto shortcut = [&](QAction* action, QKeySequence::StandardKey key, const char* label) {
        if (shortcuts != nullptr)
            shortcuts->registerAction(action, QKeySequence(key), ProjectManagement::tr(label), 0);
    };

    QAction* newAction = makeAction("New...", "NEW_PROJECT", [this] { newProject(); }, true);
    shortcut(newAction, QKeySequence::New, "New project");
    QAction* openAction = makeAction("Open...", "OPEN_PROJECT", &Impl_::openProject, true);
    shortcut(openAction, QKeySequence::Open, "Open project");
    QAction* closeAction = makeAction("Close", "CLOSE_PROJECT", &Impl_::closeProject, false);
    shortcut(closeAction, QKeySequence::Close, "Close project");
    QAction* saveAction = makeAction("Save", "SAVE_PROJECT", &Impl_::saveProject, false);
    shortcut(saveAction, QKeySequence::Save, "Save project");
    QAction* saveAsAction = makeAction("Save as...", "SAVE_AS_PROJECT", &Impl_::saveAsProject, false);
    shortcut(saveAsAction, QKeySequence::SaveAs, "Save as project");
    QAction* compactAction = makeAction("Save and reduce file size", "SAVE_COMPACT_PROJECT", &Impl_::saveCompactProject, false);
    QAction* copyAction = makeAction("Save as copy...", "SAVE_AS_PROJECT_COPY", &Impl_::saveAsProjectCopy, false);
    QAction* quitAction = makeAction("Quit", "QUIT", [] {
        if (KxGuiApplication_* application = KxGuiApplication_::instance())
            application->quit();
    }, true);
    shortcut(quitAction, QKeySequence::Quit, "Quit application");

    moreSaveOptionsMenu = new QMenu(ProjectManagement::tr("More save options"), KxGuiApplication_::currentMainWidget());
    moreSaveOptionsMenu->menuAction()->setObjectName(QStringLiteral("MORE_SAVE_OPTIONS"));
    moreSaveOptionsMenu->menuAction()->setEnabled(false);
    moreSaveOptionsMenu->addAction(compactAction);
    moreSaveOptionsMenu->addAction(copyAction);
    // No older project format can be written by this build, so the debug
    // option's "Save as old project..." is not offered.
    projectActions = {closeAction, saveAction, moreSaveOptionsMenu->menuAction(), compactAction, saveAsAction, copyAction};

    recentFilesMenu = new QMenu(ProjectManagement::tr("Recent Files"), KxGuiApplication_::currentMainWidget());
    recentFilesMenu->setObjectName(QStringLiteral("recent_files_menu"));
    for (int index = 0; index < kRecentFileCount; ++index) {
        auto* action = new QAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &Impl_::openRecentProject);
        recentFilesMenu->addAction(action);
        recentFileActions << action;
    }
    recentFilesMenu->addSeparator();
    recentFilesMenu->addAction(ProjectManagement::tr("Clear"), this, &Impl_::clearRecentFilesList);

    if (gui != nullptr) {
        const auto separator = [this] {
            auto* action = new QAction(this);
            action->setSeparator(true);
            return action;
        };
        for (QAction* action : {newAction, openAction, recentFilesMenu->menuAction(), separator(), closeAction, separator(),
                                saveAction, saveAsAction, moreSaveOptionsMenu->menuAction(), separator()})
            gui->addAction(FILE_TOP, action);
        gui->addAction(FILE_BOTTOM, quitAction);
        gui->setCloseListener(owner);
    }
    if (KxCoreApplication_* application = core()) {
        connect(application, &KxCoreApplication_::applicationStarted, this, &Impl_::onApplicationStarted);
        connect(application, &KxCoreApplication_::projectOpened, this, &Impl_::onProjectOpened);
        connect(application, &KxCoreApplication_::projectAboutToClose, this, &Impl_::onProjectAboutToClose);
    }
    refreshRecentFiles();
}

ProjectManagement::Impl_::~Impl_()
{
    delete recentFilesMenu.data();
    delete moreSaveOptionsMenu.data();
}

KxCoreApplication_* ProjectManagement::Impl_::core() const
{
    return KxCoreApplication_::instance();
}

void ProjectManagement::Impl_::setProjectActionsEnabled(bool enabled)
{
    for (QAction* action : projectActions)
        action->setEnabled(enabled);
}

void ProjectManagement::Impl_::onProjectOpened(ProjectOpenedFlags, const QString&)
{
    setProjectActionsEnabled(true);
}

void ProjectManagement::Impl_::onProjectAboutToClose()
{
    setProjectActionsEnabled(false);
}

void ProjectManagement::Impl_::onApplicationStarted()
{
    QMetaObject::invokeMethod(this, "newDefaultProject", Qt::QueuedConnection);
}

void ProjectManagement::Impl_::newDefaultProject()
{
    KxCoreApplication_* application = core();
    const QString projectPath = commandLineProjectUrl.toLocalFile();
    const bool projectExists = !projectPath.isEmpty() && QFileInfo::exists(projectPath);
    const bool nothingUsable = !commandLineSettings.mesh_url && !projectExists;
    if (application == nullptr || (nothingUsable && !useDefaultProject)
        || application->state() != KxCoreApplication_::PROJECT_CLOSED)
        return;
    // The built-in sample mesh is not packaged yet: the default project starts empty.
    application->setCreationSettings(nothingUsable ? ProjectLoadingOptions{} : commandLineSettings);
    if (projectPath.isEmpty()) {
        application->newProject();
        return;
    }
    if (projectExists || !commandLineSettings.mesh_url) {
        openPath(projectPath);
        return;
    }
    // A mesh and a project path still to be written: its first save goes there.
    ProjectLoadingOptions settings = commandLineSettings;
    settings.default_save_path = commandLineProjectUrl;
    settings.color_management.reset();
    application->setCreationSettings(settings);
    application->newProject();
}

void ProjectManagement::Impl_::newProject(const QUrl& mesh_url)
{
    KxCoreApplication_* application = core();
    if (application == nullptr)
        return;
    NewProjectDialog dialog(mesh_url.isValid() ? mesh_url.toLocalFile() : QString(), KxGuiApplication_::currentMainWidget());
    if (dialog.exec() != QDialog::Accepted || !closeProject())
        return;
    // The chosen mesh travels in the creation settings: the mesh import reads
    // it into the new project's scene when the project opens.
    application->newProject(dialog.commitSettings(*application));
}

bool ProjectManagement::Impl_::closeAndDiscard()
{
    KxCoreApplication_* application = core();
    application->doAction(KxCoreApplication_::LOCK_PROJECT);
    application->doAction(KxCoreApplication_::CLOSE_PROJECT);
    return application->state() == KxCoreApplication_::PROJECT_CLOSED;
}

bool ProjectManagement::Impl_::closeProject()
{
    KxCoreApplication_* application = core();
    if (application == nullptr || application->state() != KxCoreApplication_::PROJECT_LOADED)
        return true;
    if (!application->isProjectModified())
        return closeAndDiscard();
    return askToSaveChanges(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
}

bool ProjectManagement::Impl_::askToSaveChanges(QMessageBox::StandardButtons buttons)
{
    QStringList names;
    core()->isProjectModified(&names);
    QMessageBox box(QMessageBox::Question, QString(), translated("The project has been modified."), buttons, KxGuiApplication_::currentMainWidget());
    box.setObjectName(QStringLiteral("kxpaint_project_modified_message_box"));
    box.setInformativeText(translated("Do you want to save your changes?"));
    box.setDefaultButton(QMessageBox::Save);
    box.setDetailedText(QCoreApplication::translate("Zdk::ProjectManagement::Impl_", "%n modification(s):\n%1", nullptr,
                                                    int(names.size()))
                            .arg(names.join(QLatin1Char('\n'))));
    switch (box.exec()) {
    case QMessageBox::Save:
        return save(false, false, false, false);
    case QMessageBox::Discard:
        return closeAndDiscard();
    default:
        return false;
    }
}

QString ProjectManagement::Impl_::chooseSavePath()
{
    QSettings settings;
    const QString folder =
        settings.value(kSaveFolderKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
    const QString chosen = QFileDialog::getSaveFileName(KxGuiApplication_::currentMainWidget(), translated("Save project"), folder,
                                                        QStringLiteral("*.%1").arg(kProjectSuffix));
    if (chosen.isEmpty())
        return {};
    const QFileInfo file(chosen);
    settings.setValue(kSaveFolderKey, file.absolutePath());
    // "WMR" is not the suffix either: the name gets the lower-case one.
    return file.suffix() == kProjectSuffix ? file.absoluteFilePath()
                                           : QStringLiteral("%1.%2").arg(file.absoluteFilePath(), kProjectSuffix);
}

bool ProjectManagement::Impl_::save(bool saveAs, bool copy, bool keepOpen, bool compact)
{
    KxCoreApplication_* application = core();
    if (application == nullptr || application->state() != KxCoreApplication_::PROJECT_LOADED)
        return false;
    QString path;
    if (!saveAs && !copy) {
        if (application->project()->hasWritableFile())
            path = QString();
        else if (application->creationSettings().default_save_path)
            path = application->creationSettings().default_save_path->toLocalFile();
        else if ((path = chooseSavePath()).isEmpty())
            return false;
    } else if ((path = chooseSavePath()).isEmpty()) {
        return false;
    }

    application->doAction(KxCoreApplication_::LOCK_PROJECT);
    const std::optional<SaveMode> mode = compact ? std::optional<SaveMode>(FULL) : std::nullopt;
    bool saved = false;
    try {
        saved = copy ? application->saveProjectCopy(path, mode) : application->saveProject(path, mode);
    } catch (const std::exception& error) {
        logError(kChannel, QString::fromUtf8(error.what()));
    }
    if (saved) {
        addRecentFile(path);
        logInfo(kChannel, translated("Save successfull"));
    } else {
        logError(kChannel, translated("Save failed - this is unusual, check previous messages for more information"));
    }
    application->doAction(saved && !keepOpen ? KxCoreApplication_::CLOSE_PROJECT : KxCoreApplication_::UNLOCK_PROJECT);
    return saved;
}

void ProjectManagement::Impl_::saveProject() { save(false, false, true, false); }
void ProjectManagement::Impl_::saveCompactProject() { save(false, false, true, true); }
void ProjectManagement::Impl_::saveAsProject() { save(true, false, true, false); }
void ProjectManagement::Impl_::saveAsProjectCopy() { save(true, true, true, false); }

bool ProjectManagement::Impl_::openPath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        logError(kChannel, translated("The selected location '%1' doesn't exist!").arg(path));
        return false;
    }
    const bool opened = core()->openProject(path);
    if (opened)
        addRecentFile(path);
    else
        logError(kChannel, translated("Failed to open project '%1'").arg(path));
    return opened;
}

void ProjectManagement::Impl_::openProject()
{
    if (!closeProject() || core()->state() != KxCoreApplication_::PROJECT_CLOSED)
        return;
    QSettings settings;
    const QString folder =
        settings.value(kLoadFolderKey, QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0))
            .toString();
    const QString path = QFileDialog::getOpenFileName(KxGuiApplication_::currentMainWidget(), translated("Open project"), folder,
                                                      QStringLiteral("*.toc *.%1").arg(kProjectSuffix));
    if (path.isEmpty())
        return;
    settings.setValue(kLoadFolderKey, QFileInfo(path).absolutePath());
    openPath(path);
}

void ProjectManagement::Impl_::openRecentProject()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr || !action->data().isValid())
        return;
    const QString path = action->data().toString();
    if (!closeProject() || core()->state() != KxCoreApplication_::PROJECT_CLOSED)
        return;
    openPath(path);
}

void ProjectManagement::Impl_::addRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QStringList files = owner->recentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    QSettings().setValue(kRecentFilesKey, files);
    refreshRecentFiles();
}

void ProjectManagement::Impl_::clearRecentFilesList()
{
    QSettings().setValue(kRecentFilesKey, QStringList());
    refreshRecentFiles();
}

void ProjectManagement::Impl_::refreshRecentFiles()
{
    const QStringList files = owner->recentFiles();
    for (int index = 0; index < recentFileActions.size(); ++index) {
        QAction* action = recentFileActions[index];
        const bool used = index < files.size();
        action->setText(used ? files[index] : QString());
        action->setData(used ? QVariant(files[index]) : QVariant());
        action->setVisible(used);
    }
    recentFilesMenu->setEnabled(!files.isEmpty());
}

ProjectManagement::ProjectManagement(bool useDefaultProject, bool /*debug*/)
    : d(new Impl_(this, useDefaultProject))
{
}

ProjectManagement::~ProjectManagement()
{
    if (KxGuiApplication_* gui = KxGuiApplication_::instance())
        gui->setCloseListener(nullptr);
}

void ProjectManagement::setCommandLineSettings(const ProjectLoadingOptions& settings)
{
    d->commandLineSettings = settings;
}

void ProjectManagement::setCommandLineProjectUrl(const QUrl& url)
{
    d->commandLineProjectUrl = url;
}

void ProjectManagement::cancelDefaultProject()
{
    d->useDefaultProject = false;
}

QStringList ProjectManagement::recentFiles() const
{
    QSettings settings;
    const QString key = settings.contains(kRecentFilesKey) ? kRecentFilesKey : kOlderRecentFilesKey;
    return settings.value(key).toStringList().mid(0, kRecentFileCount);
}

void ProjectManagement::openProject(const QUrl& projectUrl)
{
    d->closeProject();
    if (KxCoreApplication_* application = d->core();
        application != nullptr && application->state() == KxCoreApplication_::PROJECT_CLOSED)
        d->openPath(projectUrl.toLocalFile());
}

void ProjectManagement::newProject(const QUrl& projectUrl)
{
    d->newProject(projectUrl);
}

bool ProjectManagement::canClose(QCloseEvent*)
{
    KxCoreApplication_* application = d->core();
    if (application != nullptr && (application->serialQueue()->currentBlockedFeatures() & 1) != 0) {
        QMessageBox box(QMessageBox::Warning, QString(), tr("Background processes are still running"),
                        QMessageBox::Close | QMessageBox::Cancel, KxGuiApplication_::currentMainWidget());
        box.setObjectName(QStringLiteral("kxpaint_process_running_message_box"));
        box.setInformativeText(tr("The app will likely become unstable if you close it now."));
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Close)
            return false;
    }
    return d->closeProject();
}

void ProjectManagement::closeForced(QCloseEvent*)
{
    KxCoreApplication_* application = d->core();
    if (application == nullptr)
        return;
    while (application->state() == KxCoreApplication_::PROJECT_LOADED && application->isProjectModified()
           && !d->askToSaveChanges(QMessageBox::Save | QMessageBox::Discard)) {
    }
}

} // namespace Zdk
