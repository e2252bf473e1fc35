#include "app/meshimport/SceneLoad.h"

#include "app/KxGuiApplication_.h"
#include "app/meshimport/MeshImport.h"
#include "app/meshimport/WaitDialog.h"
#include "app/seams/UsageStatistics.h"
#include "kxapplicationstate/scene/SceneStatistics.h"
#include "resources/scene/ResourceScene.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace Zdk {
namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("Zdk::MeshImport", text);
}

void showAutoUnwrapMessage(const QString& text)
{
    QMessageBox box(KxGuiApplication_::currentMainWidget());
    box.setObjectName(QStringLiteral("autounwrap_user_message_box"));
    box.setText(text);
    QPushButton* button = box.addButton(QObject::tr("Continue"), QMessageBox::AcceptRole);
    box.setDefaultButton(button);
    box.exec();
}

// Lives for one load: owns the wait and ends it, and itself, when the scene
// has loaded or has gone without loading.
class SceneLoadWatch : public QObject {
public:
    SceneLoadWatch(MeshImport* owner, SceneLoadMode mode, const Owner<ResourceScene>& scene)
        : QObject(owner)
        , mode_(mode)
        , scene_(scene.weakRef())
        , dialog_(new WaitDialog(translated("Loading scene ..."), KxGuiApplication_::currentMainWidget()))
    {
        if (const KxGuiApplication_* gui = KxGuiApplication_::instance(); gui != nullptr && gui->mainWindow() != nullptr) {
            QMainWindow* window = gui->mainWindow();
            connect(dialog_, &QObject::destroyed, window, [window] { QApplication::setActiveWindow(window); });
        }
        connect(scene.get(), &AbstractResource::loaded, this, [this] { finish(true); }, Qt::QueuedConnection);
        connect(scene.get(), &QObject::destroyed, this, [this] { finish(false); });
        connect(owner, &MeshImport::onPlessaProgress, this, [this](const QString& message, float progress) {
            if (dialog_ != nullptr)
                dialog_->setLabelText(sceneLoadProgressText(message, progress));
        });
        connect(owner, &MeshImport::onPlessaUserMessageBox, this, &showAutoUnwrapMessage);
        connect(owner, &MeshImport::onPlessaLaunch, this, [](bool changedDefaults) {
            recordUsageEvent("AUTOUNWRAP", "DOCUMENTS", "AutoUnwrap",
                             changedDefaults ? "ChangedDefaultOptions" : "DefaultOptions");
        }, Qt::QueuedConnection);
    }

    ~SceneLoadWatch() override { delete dialog_; }

    WaitDialog* dialog() const { return dialog_; }

private:
    void finish(bool loaded)
    {
        if (finished_)
            return;
        finished_ = true;
        delete dialog_;
        dialog_ = nullptr;
        if (loaded && mode_ != OpenProject)
            if (ResourceHold<ResourceScene> scene = scene_.lock())
                reportSceneStatistics(*scene);
        deleteLater();
    }

    SceneLoadMode mode_;
    WeakRef<ResourceScene> scene_;
    QPointer<WaitDialog> dialog_;
    bool finished_ = false;
};

} // namespace

Owner<ResourceScene> loadScene(MeshImport* owner, SceneLoadMode mode, const QString& name, const QUrl& url,
                               ResourceContext* context)
{
    auto* resource = new ResourceScene(name, url, context);
    if (!resource->initialize()) {
        delete resource;
        resource = nullptr;
    }
    Owner<ResourceScene> scene(resource);
    if (scene)
        new SceneLoadWatch(owner, mode, scene);
    return scene;
}

QString sceneLoadProgressText(const QString& message, float progress)
{
    if (progress < 1.0f)
        return QStringLiteral("%1 %2%").arg(message).arg(int(progress * 100.0f));
    return translated("Finalizing scene loading ...");
}

void reportSceneStatistics(ResourceScene& scene)
{
    const std::optional<SceneStatistics> statistics = sceneStatistics(scene);
    if (!statistics)
        return;
    recordUsageEvent("mesh-attributes", "DOCUMENTS", "CreateEditProject", statistics->suffix.toUtf8(),
                     {{"meshes", std::int64_t(statistics->meshes)},
                      {"materials", std::int64_t(statistics->materials)},
                      {"faces", std::int64_t(statistics->faces)},
                      {"uv_tiles", std::int64_t(statistics->tileMaterialPairs)}});
}

} // namespace Zdk
