#include "kxapplicationstate/scene/SceneDoc.h"

#include "paintdata/archive/AbstractArchive.h"
#include "resources/scene/ResourceScene.h"

#include <QCoreApplication>
#include <QWriteLocker>

namespace Zdk {
namespace {

FileUrl entryIn(AbstractArchive* archive, ResourceScene* scene)
{
    return FileUrl(archive->entryUrl(QUrl(SceneDoc::kEntry)), scene->context());
}

} // namespace

SceneDoc::SceneDoc(Owner<ResourceScene>& scene)
    : scene_(std::move(scene))
{
}

SceneDoc::~SceneDoc() = default;

QString SceneDoc::displayName() const
{
    return QCoreApplication::translate("SceneDoc", "3D scene");
}

IProjectDocument::State SceneDoc::state() const
{
    if (!scene_ || !scene_->isLoaded())
        return {State::Unchanged};
    switch (stateMode_) {
    case FollowScene:
        return {scene_->isModified() ? State::Modified : State::Unchanged};
    case Modified:
        return {State::Modified};
    default:
        return {State::Unchanged};
    }
}

void SceneDoc::save(AbstractArchive*, AbstractArchive* target)
{
    if (!scene_ || target == nullptr)
        return;
    QWriteLocker locker(scene_->contentLock());
    // A full save may come before anyone asked for the stored scene.
    if (!scene_->isLoaded())
        scene_->load();
    // A mesh that failed to import leaves nothing to store; refusing the
    // whole save for it would lose the rest of the project instead.
    if (scene_->scene() == nullptr)
        return;
    scene_->writeScene(entryIn(target, scene_.get()));
}

void SceneDoc::relocate(AbstractArchive* archive)
{
    // A scene without data wrote nothing to move onto.
    if (scene_ && archive != nullptr && scene_->scene() != nullptr)
        scene_->relocate(entryIn(archive, scene_.get()));
    stateMode_ = Unchanged;
}

void SceneDoc::replaceScene(Owner<ResourceScene>& scene)
{
    std::swap(scene_, scene);
    stateMode_ = Modified;
}

} // namespace Zdk
