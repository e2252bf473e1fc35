#pragma once
// The feature that owns the 3D scene (the mesh) of the open project: it
// loads the scene when a project is opened or created, keeps it in the
// project as the scene document, re-imports it on request (the Reimport
// action, the project configuration, scripts) and makes the project lock
// wait while a re-import runs.
#include "kxapplicationstate/ProjectEvents.h"
#include "kxapplicationstate/ProjectLoadingOptions.h"
#include "kxapplicationstate/scene/ProjectMeshInterface.h"
#include "paintdata/Object.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace ecs {
class World;
}

namespace Zdk {

class ResourceScene;
class SceneDoc;

class MeshImport : public QObject, public python_api::ProjectMeshInterface {
    Q_OBJECT
public:
    explicit MeshImport(ecs::World* world, QObject* parent = nullptr);
    ~MeshImport() override;

    bool reloadMesh(const QUrl& url, const ReloadMeshOptions& settings, StatusCallback callback) override;
    QUrl lastImportedMeshUrl() const override;

    // Starts a re-import of the open project's mesh; false when refused
    // (busy, no project) or when the scene could not be created.
    bool startImport(const QUrl& url, const std::optional<UsdImportSettings>& usd, bool preserveStrokes,
                     bool splitMaterialsPerUdim, bool importCameras);
    // The "Reimport mesh" action: the current scene's own file again.
    void reimport();

    SceneDoc* sceneDocument() const;
    bool isImportPending() const;
    // The current scene resource's own URL, as the application state holds it.
    QString sceneUrlText() const;

signals:
    // Forwarded from the automatic unwrap while it runs inside a scene load.
    void onPlessaProgress(QString message, float progress);
    void onPlessaLaunch(bool changedDefaults);
    void onPlessaUserMessageBox(QString text);
    // The open project's scene has loaded: at project open or after a re-import replaced it.
    void sceneLoaded(Zdk::ResourceScene* scene);

public slots:
    void onEditMeshSettings(QUrl url);
    void onEditMeshSettings();
    void onReimportMesh();
    void onMeshLoaded();
    void onProjectLock();
    void onProjectOpened(Zdk::ProjectOpenedFlags flags);
    void onProjectAboutToClose();
    void onEditedStackChanged(const Zdk::Object& target);

private slots:
    void onOpenedSceneLoaded_();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Zdk
