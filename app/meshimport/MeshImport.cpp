#include "app/meshimport/MeshImport.h"

#include "app/ActionLocation.h"
#include "app/KxGuiApplication_.h"
#include "app/ShortcutSettings_.h"
#include "app/meshimport/DocumentPresenter.h"
#include "app/meshimport/SceneLoad.h"
#include "app/seams/LogManager.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectSetting.h"
#include "kxapplicationstate/ProjectSettingRegistry.h"
#include "kxapplicationstate/ProjectSettingsDialog.h"
#include "colormanagement/ColorManagementCommands.h"
#include "kxapplicationstate/scene/AutoUnwrap.h"
#include "kxapplicationstate/scene/SceneDoc.h"
#include "kxapplicationstate/scene/SceneImportSettings.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/undo/DataEditController.h"
#include "resources/image/ResourceImage.h"
#include "resources/image/TileSetResource.h"
#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneMetaDataKeys.h"
#include "zdkqt/UrlConversion.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QUndoStack>

namespace Zdk {
namespace {

const QString kChannel = QStringLiteral("Mesh import");

QString translated(const char* text)
{
    return QCoreApplication::translate("Zdk::MeshImport", text);
}

// Swallows every close request of the object it watches.
class ForbidCloseEventFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

int importFlagsFor(int workflow)
{
    return workflow == UVTile ? ResourceScene::UvTileStep
                              : ResourceScene::UvTileStep | ResourceScene::NoUdimSplitStep;
}

// A scene that kept where it was before normalisation can take a new mesh
// in its place without moving the strokes painted on it.
bool keepsPreNormalization(const ResourceScene& scene)
{
    return scene.hasMetaData(SceneMetaData::kPreNormalizationCenter)
        && scene.hasMetaData(SceneMetaData::kPreNormalizationRadius);
}

Object paintDocument()
{
    return KxAppState_::instance()->document();
}

// What the project configuration starts from: the paint document's values,
// or the creation settings' while no paint document exists.
struct ProjectValues {
    int normalMapSyscoord = 0;
    int tangentSpaceMode = 0;
    int workflow = Default;
    float meshScale = 1.0f;
    bool physicalSizeDefault = false;
    ColorManagementWorkflow colorManagement;
};

ProjectValues projectValuesOf(const Object& document, const ProjectLoadingOptions& creation)
{
    if (document.isNull()) {
        return {creation.normal_map_format.value_or(0), creation.tangent_space_mode.value_or(0),
                creation.project_workflow.value_or(Default), creation.mesh_unit_scale.value_or(1.0f),
                creation.physical_size_default.value_or(false),
                creation.color_management.value_or(ColorManagementWorkflow{})};
    }
    const DocumentPresenter presenter(document);
    ProjectValues values{presenter.normalMapSyscoord(), presenter.tangentSpaceMode(), presenter.projectWorkflow(),
                         presenter.meshSystemSizeOverride(), presenter.usePhysicalSizeAsDefault(), {}};
    try {
        values.colorManagement = ColorManagementController::workflowFromDocument(document);
    } catch (const std::exception& error) {
        logError(kChannel, QString::fromUtf8(error.what()));
    }
    return values;
}

// Brings every registered project setting to the state the project stores.
void loadProjectSettings(const KxPaintProject& project)
{
    forEachProjectSetting([&project](const QString& key, IProjectSetting* setting) {
        setting->fromJson(project.settingValue(key, QVariant()).toByteArray());
    });
}

void storeProjectSettings(KxPaintProject& project)
{
    forEachProjectSetting([&project](const QString& key, IProjectSetting* setting) {
        project.setSettingValue(key, setting->toJson());
    });
}

// Each setting edits itself in the dialog, once a mesh has been chosen
// again, and takes what its editor holds when the dialog is accepted.
void addProjectSettings(ProjectSettingsDialog& dialog, int workflow)
{
    const bool meshChosen = dialog.changes().mesh_url.has_value();
    forEachProjectSetting([&dialog, workflow, meshChosen](const QString&, IProjectSetting* setting) {
        QWidget* editor = setting->createEditor(&dialog, unsigned(workflow));
        if (editor == nullptr)
            return;
        editor->setEnabled(meshChosen);
        dialog.addImportSettingsWidget(editor);
        QObject::connect(&dialog, &QDialog::accepted, editor, [setting, editor] { setting->applyEditor(editor); });
        QObject::connect(&dialog, &ProjectSettingsDialog::meshUpdated, editor, [editor] { editor->setEnabled(true); });
    });
}

// A change of colour management invalidates the document's undo history:
// the steps recorded before it were made under the previous settings.
void applyColorManagementChange(const Object& document, const ColorManagementWorkflow& settings)
{
    QUndoStack recorded;
    {
        DataEditController controller(&recorded);
        try {
            ColorManagementController::applyWorkflow(document, settings, controller);
        } catch (const std::exception& error) {
            logError(kChannel, QString::fromUtf8(error.what()));
        }
    }
    if (recorded.count() > 0)
        resetUndoStack(KxAppState_::instance()->undoStackFor(document));
}

} // namespace

class MeshImport::Impl {
public:
    explicit Impl(MeshImport* owner_)
        : owner(owner_)
    {
    }

    ResourceScene* currentScene() const { return sceneDocument ? sceneDocument->scene() : nullptr; }

    // The paint document's workflow; without a paint document, the one the
    // project was created with, and the default one when that does not say.
    int projectWorkflow() const
    {
        if (const Object document = paintDocument(); document.isValid())
            return DocumentPresenter(document).projectWorkflow();
        KxCoreApplication_* core = KxCoreApplication_::instance();
        return core != nullptr ? core->creationSettings().project_workflow.value_or(Default) : Default;
    }

    void editMeshSettings(const QUrl& preselected);

    // The document values that waited for the new mesh.
    void writePendingDocumentSettings()
    {
        if (!pendingNormalMapSyscoord && !pendingTangentSpaceMode && !pendingMeshSystemSizeOverride)
            return;
        setSceneUrl(QString());
        const Object document = paintDocument();
        if (document.isNull())
            return;
        const DocumentPresenter presenter(document);
        if (pendingNormalMapSyscoord)
            presenter.setNormalMapSyscoord(*pendingNormalMapSyscoord);
        if (pendingTangentSpaceMode)
            presenter.setTangentSpaceMode(*pendingTangentSpaceMode);
        if (pendingMeshSystemSizeOverride)
            presenter.setMeshSystemSizeOverride(*pendingMeshSystemSizeOverride);
    }

    void setSceneUrl(const QString& url)
    {
        KxAppState_::instance()->setSceneUrl(url);
    }

    MeshImport* owner;
    QAction* configurationAction = nullptr;
    QAction* reimportAction = nullptr;
    ecs::World* world = nullptr;
    Owner<ResourceScene> pendingScene;
    StatusCallback statusCallback;
    std::unique_ptr<SceneDoc> sceneDocument;
    QPointer<QMessageBox> lockMessageBox;
    std::optional<int> pendingNormalMapSyscoord;
    std::optional<int> pendingTangentSpaceMode;
    std::optional<float> pendingMeshSystemSizeOverride;
};

MeshImport::MeshImport(ecs::World* world, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>(this))
{
    d->world = world;
    d->configurationAction = new QAction(translated("Project Configuration..."), this);
    d->configurationAction->setMenuRole(QAction::NoRole);
    d->reimportAction = new QAction(translated("Reimport mesh"), this);
    d->reimportAction->setObjectName(QStringLiteral("reimportMeshAction"));
    d->reimportAction->setMenuRole(QAction::NoRole);
    if (KxGuiApplication_* gui = KxGuiApplication_::instance()) {
        gui->addAction(EDIT_TOP, d->configurationAction);
        gui->addAction(EDIT_TOP, d->reimportAction);
    }
    connect(d->configurationAction, &QAction::triggered, this, qOverload<>(&MeshImport::onEditMeshSettings));
    d->configurationAction->setEnabled(false);
    connect(d->reimportAction, &QAction::triggered, this, &MeshImport::onReimportMesh);
    d->reimportAction->setEnabled(false);
    if (ShortcutSettings_* shortcuts = ShortcutSettings_::instance())
        shortcuts->registerAction(d->reimportAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));

    if (KxCoreApplication_* core = KxCoreApplication_::instance()) {
        connect(core, &KxCoreApplication_::projectOpened, this, &MeshImport::onProjectOpened);
        connect(core, &KxCoreApplication_::projectAboutToClose, this, &MeshImport::onProjectAboutToClose);
        connect(core, &KxCoreApplication_::projectAboutToLock, this, &MeshImport::onProjectLock);
    }
    connect(KxAppState_::instance(), &KxAppState_::editedStackChanged, this, &MeshImport::onEditedStackChanged);
    python_api::ProjectMeshInterface::setInstance(this);

    // Emitted from the loading thread; the scene load's wait listens.
    AutoUnwrapReport report;
    report.progress = [this](const QString& step, float progress) { emit onPlessaProgress(step, progress); };
    report.message = [this](const QString& text) { emit onPlessaUserMessageBox(text); };
    installAutoUnwrap(true, std::move(report));
}

MeshImport::~MeshImport()
{
    if (ResourceScene* scene = d->currentScene())
        scene->cancelLoad();
    if (d->pendingScene)
        d->pendingScene->cancelLoad();
    installAutoUnwrap(false);
    if (python_api::ProjectMeshInterface::instance() == this)
        python_api::ProjectMeshInterface::setInstance(nullptr);
    delete d->lockMessageBox;
    d->sceneDocument.reset();
    d->statusCallback = nullptr;
    d->pendingScene.reset();
}

SceneDoc* MeshImport::sceneDocument() const
{
    return d->sceneDocument.get();
}

bool MeshImport::isImportPending() const
{
    return bool(d->pendingScene);
}

QString MeshImport::sceneUrlText() const
{
    const ResourceScene* scene = d->currentScene();
    return scene != nullptr ? FileUrl::fromResource(*scene).toUrl().toString() : QString();
}

void MeshImport::onProjectOpened(ProjectOpenedFlags flags)
{
    KxCoreApplication_* core = KxCoreApplication_::instance();
    KxPaintProject* project = core != nullptr ? core->project() : nullptr;
    if (project == nullptr)
        return;
    const ProjectLoadingOptions settings = core->creationSettings();
    AbstractArchive* archive = project->archive();

    QUrl meshUrl;
    const bool newMesh = settings.mesh_url && !settings.mesh_url->isEmpty();
    if (newMesh) {
        meshUrl = *settings.mesh_url;
    } else if (archive != nullptr) {
        for (const QString& entry : {SceneDoc::kEntry, SceneDoc::kLegacyEntry}) {
            if (archive->containsPath(QUrl(entry))) {
                meshUrl = archive->entryUrl(QUrl(entry));
                break;
            }
        }
    }

    ResourceContext* context = project->resourceContext();
    // Maps naming tiles of one set bring that set once.
    QSet<QByteArray> tileSetsAdded;
    for (const QUrl& mapUrl : settings.mesh_map_urls.value_or(QList<QUrl>{})) {
        Owner<AbstractResource> map;
        if (mapUrl.isLocalFile()) {
            const auto tiles = parseTilePattern(mapUrl.toLocalFile());
            // A lone tile stays a plain image.
            if (tiles && tiles->files.size() > 1) {
                Owner<ResourceImage> tileSet = loadTiledImage(tiles, context);
                if (tileSet && tileSetsAdded.contains(tileSet->version()))
                    continue;
                if (tileSet)
                    tileSetsAdded.insert(tileSet->version());
                map = std::move(tileSet);
            } else {
                map = ResourceImage::fromFile(mapUrl.toLocalFile(), context);
            }
        }
        if (map)
            project->addResource(map);
        else
            logError(kChannel, translated("The loading of the mesh map %1 failed!").arg(displayedUrl(mapUrl)));
    }

    Owner<ResourceScene> scene = loadScene(this, flags != PROJECT_CREATED ? OpenProject : NewProject,
                                           QStringLiteral("imported_scene"), meshUrl, context);
    if (!scene)
        return;
    const int workflow = settings.project_workflow.value_or(Default);
    if (newMesh) {
        scene->setMetaData(SceneMetaData::kOriginUrl, meshUrl);
        scene->setMetaData(SceneMetaData::kSplitMaterialsPerUdim, workflow == TextureSetPerUVTile);
        scene->setMetaData(SceneMetaData::kImportCameras, settings.import_cameras.value_or(false));
        scene->setImportSettings(ResourceScene::Normalize, importFlagsFor(workflow), {});
        scene->setMetaData(SceneMetaData::kImportTextures, true);
        setUsdImportSettings(scene.get(), settings.usd_settings);
    } else {
        scene->setImportSettings(ResourceScene::Cache, 0, {});
    }
    // Also without any file: the failed load is what ends the scene load's wait.
    scene->requestLoad(this, SLOT(onOpenedSceneLoaded_()));

    if (d->sceneDocument && project != nullptr)
        project->removeDocument(d->sceneDocument.get());
    d->sceneDocument = std::make_unique<SceneDoc>(scene);
    if (newMesh)
        d->sceneDocument->markModified();
    project->addDocument(d->sceneDocument.get());
    d->setSceneUrl(sceneUrlText());
}

void MeshImport::onProjectAboutToClose()
{
    // A scene still loading would keep the project from closing until its
    // read ends; it is going away anyway.
    if (ResourceScene* scene = d->currentScene())
        scene->cancelLoad();
    if (d->pendingScene)
        d->pendingScene->cancelLoad();
    d->setSceneUrl(QString());
    if (!d->sceneDocument)
        return;
    const KxCoreApplication_* core = KxCoreApplication_::instance();
    if (KxPaintProject* project = core != nullptr ? core->project() : nullptr)
        project->removeDocument(d->sceneDocument.get());
    d->sceneDocument.reset();
}

void MeshImport::onOpenedSceneLoaded_()
{
    ResourceScene* scene = d->currentScene();
    // A load that ends after its project closed, or before the scene of a
    // newer project loaded, announces nothing: that scene's own load will.
    if (scene == nullptr || !scene->contentLock()->tryLockForRead())
        return;
    const bool succeeded = scene->isLoaded() && scene->loadResult(nullptr);
    scene->contentLock()->unlock();
    if (succeeded)
        emit sceneLoaded(scene);
}

void MeshImport::onEditedStackChanged(const Object& target)
{
    const bool editing = target.isValid();
    d->configurationAction->setEnabled(editing);
    d->reimportAction->setEnabled(editing);
}

bool MeshImport::startImport(const QUrl& url, const std::optional<UsdImportSettings>& usd, bool preserveStrokes,
                             bool splitMaterialsPerUdim, bool importCameras)
{
    if ((d->world != nullptr && isTintorBusy(*d->world)) || !d->sceneDocument)
        return false;
    const int workflow = d->projectWorkflow();
    ResourceScene* previous = d->currentScene();
    const QString name = nextSceneName(previous != nullptr ? previous->name() : QString());

    d->pendingScene = loadScene(this, Reimport, name, url, nullptr);
    if (!d->pendingScene)
        return false;
    ResourceScene* scene = d->pendingScene.get();
    scene->setMetaData(SceneMetaData::kOriginUrl, url);
    const MaterialUidTable uids = previous != nullptr ? previous->importOptions() : MaterialUidTable{};
    if (preserveStrokes) {
        scene->setImportSettings(ResourceScene::ReplaceKeepingStrokes, importFlagsFor(workflow), uids);
        keepNormalizationOf(previous, scene);
    } else {
        scene->setImportSettings(ResourceScene::Normalize, importFlagsFor(workflow), uids);
    }
    scene->setMetaData(SceneMetaData::kSplitMaterialsPerUdim, splitMaterialsPerUdim);
    scene->setMetaData(SceneMetaData::kImportCameras, importCameras);
    scene->setMetaData(SceneMetaData::kImportTextures, true);
    setUsdImportSettings(scene, usd);
    scene->requestLoad(this, SLOT(onMeshLoaded()));
    return true;
}

void MeshImport::reimport()
{
    const ResourceScene* scene = d->currentScene();
    const QUrl url = localOriginOf(scene);
    if (!url.isValid() || url.isEmpty())
        return;
    const bool preserveStrokes = keepsPreNormalization(*scene);
    const bool importCameras = scene->metaData(SceneMetaData::kImportCameras).toBool();
    if (startImport(url, usdImportSettingsOf(scene), preserveStrokes, d->projectWorkflow() == TextureSetPerUVTile,
                    importCameras)) {
        d->statusCallback = [](MeshLoadingStatus status) {
            if (status == Success)
                logInfo(kChannel, translated("Mesh file updated"));
        };
    }
}

void MeshImport::onMeshLoaded()
{
    ResourceScene* scene = d->pendingScene.get();
    if (scene == nullptr)
        return;
    // Every finished load calls here, also one whose import was replaced by
    // a newer one since: only the pending scene's own end counts, and while
    // it still loads (or has not started) its own call is still to come.
    if (!scene->contentLock()->tryLockForRead())
        return;
    const bool loaded = scene->isLoaded();
    QString message;
    const bool succeeded = loaded && scene->loadResult(&message);
    scene->contentLock()->unlock();
    if (!loaded)
        return;

    Owner<ResourceScene> incoming = std::move(d->pendingScene);
    if (!message.isEmpty())
        logError(kChannel, message);
    if (!succeeded)
        logError(kChannel, translated("File import failed, reverting back to previous one"));
    bool replaced = false;
    if (succeeded && d->sceneDocument) {
        try {
            // Imported outside any project, the scene now belongs to this one.
            if (const KxCoreApplication_* core = KxCoreApplication_::instance(); core && core->project())
                incoming->setContext(core->project()->resourceContext());
            d->sceneDocument->replaceScene(incoming);
            replaced = true;
            d->writePendingDocumentSettings();
            d->setSceneUrl(sceneUrlText());
            emit sceneLoaded(d->currentScene());
        } catch (const std::exception& e) {
            logError(kChannel, QString::fromUtf8(e.what()));
        }
    }
    incoming.reset();
    d->pendingNormalMapSyscoord.reset();
    d->pendingTangentSpaceMode.reset();
    d->pendingMeshSystemSizeOverride.reset();
    if (d->lockMessageBox) {
        d->lockMessageBox->reject();
        d->lockMessageBox->deleteLater();
    }
    if (StatusCallback callback = std::exchange(d->statusCallback, nullptr))
        callback(replaced ? Success : Error);
}

void MeshImport::onProjectLock()
{
    if (!d->pendingScene)
        return;
    delete d->lockMessageBox;
    auto* box = new QMessageBox(KxGuiApplication_::currentMainWidget());
    d->lockMessageBox = box;
    box->setObjectName(QStringLiteral("kxpaint_mesh_import_watcher_message_box"));
    box->installEventFilter(new ForbidCloseEventFilter(box));
    box->setStandardButtons(QMessageBox::NoButton);
    box->setText(translated("File import not complete"));
    box->setInformativeText(translated("Please wait"));
    box->exec();
    delete d->lockMessageBox;
}

void MeshImport::Impl::editMeshSettings(const QUrl& preselected)
{
    KxCoreApplication_* core = KxCoreApplication_::instance();
    KxPaintProject* project = core != nullptr ? core->project() : nullptr;
    if (project == nullptr || !sceneDocument)
        return;
    const Object document = paintDocument();
    const ResourceScene* scene = currentScene();
    const ProjectValues values = projectValuesOf(document, core->creationSettings());
    const bool strokesCanBePreserved = scene != nullptr && keepsPreNormalization(*scene);
    const ResourceContext* context = project->resourceContext();
    const QUrl projectUrl = context != nullptr && context->archive() != nullptr ? context->archive()->url()
                          : project->archive() != nullptr                    ? project->archive()->url()
                                                                              : QUrl();
    ProjectSettingsDialog dialog(scene != nullptr ? scene->fileUrl().resolvedUrl() : QUrl(), preselected,
                                 values.normalMapSyscoord, values.tangentSpaceMode, values.workflow, projectUrl,
                                 strokesCanBePreserved,
                                 scene != nullptr && scene->metaData(SceneMetaData::kImportCameras).toBool(),
                                 values.meshScale, values.physicalSizeDefault, values.colorManagement,
                                 usdImportSettingsOf(scene), KxGuiApplication_::currentMainWidget());
    loadProjectSettings(*project);
    addProjectSettings(dialog, values.workflow);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const ProjectSettingsChanges changes = dialog.changes();
    const bool started = changes.mesh_url
        && owner->startImport(*changes.mesh_url, changes.usd_settings, changes.preserve_strokes,
                              changes.legacy_uv_tile_conversion, changes.import_cameras);
    // What must fit the new mesh waits for it; without a re-import it is written at once.
    const std::optional<DocumentPresenter> presenter =
        document.isValid() ? std::optional<DocumentPresenter>(document) : std::nullopt;
    if (changes.normal_map_format) {
        if (started)
            pendingNormalMapSyscoord = changes.normal_map_format;
        else if (presenter)
            presenter->setNormalMapSyscoord(*changes.normal_map_format);
    }
    if (changes.tangent_space_mode) {
        if (started)
            pendingTangentSpaceMode = changes.tangent_space_mode;
        else if (presenter)
            presenter->setTangentSpaceMode(*changes.tangent_space_mode);
    }
    if (document.isValid())
        applyColorManagementChange(document, changes.color_management);
    storeProjectSettings(*project);
    if (changes.mesh_unit_scale) {
        logWarning(kChannel, translated("If mesh scale has changed, layers using physical size will automatically "
                                        "adjust to the new mesh scale"));
        if (started)
            pendingMeshSystemSizeOverride = changes.mesh_unit_scale;
        else if (presenter)
            presenter->setMeshSystemSizeOverride(*changes.mesh_unit_scale);
    }
    if (presenter)
        presenter->setUsePhysicalSizeAsDefault(changes.physical_size_default);
}

void MeshImport::onEditMeshSettings(QUrl preselected)
{
    d->editMeshSettings(preselected);
}

void MeshImport::onEditMeshSettings()
{
    onEditMeshSettings(QUrl());
}

void MeshImport::onReimportMesh()
{
    reimport();
}

bool MeshImport::reloadMesh(const QUrl& url, const ReloadMeshOptions& settings, StatusCallback callback)
{
    // The import reads the project settings (the automatic unwrap's among them).
    if (const KxCoreApplication_* core = KxCoreApplication_::instance(); core != nullptr && core->project() != nullptr)
        loadProjectSettings(*core->project());
    std::optional<UsdImportSettings> usd;
    if (settings.usd) {
        usd = UsdImportSettings{settings.usd->scopeName, settings.usd->variants, settings.usd->time,
                                settings.usd->subdivisionLevel};
    }
    const bool started = startImport(url, usd, settings.preserveStrokes, d->projectWorkflow() == TextureSetPerUVTile,
                                     settings.importCameras);
    if (started)
        d->statusCallback = std::move(callback);
    return started;
}

QUrl MeshImport::lastImportedMeshUrl() const
{
    return originUrlOf(d->currentScene());
}

} // namespace Zdk
