#pragma once
// The project document that stores the project's 3D scene, the imported mesh,
// as "paint/scene.assbin" in the project archive.
#include "kxapplicationstate/IProjectDocument.h"
#include "paintdata/resource/Owner.h"

#include <QString>

namespace Zdk {

class ResourceScene;

class SceneDoc : public IProjectDocument {
public:
    static inline const QString kEntry = QStringLiteral("paint/scene.assbin");
    // Read when a project holds no "paint/scene.assbin".
    static inline const QString kLegacyEntry = QStringLiteral("paint/scene.dae");

    // Takes the scene over; `scene` is left empty.
    explicit SceneDoc(Owner<ResourceScene>& scene);
    ~SceneDoc() override;

    ResourceScene* scene() const { return scene_.get(); }

    QString displayName() const override;
    // Unchanged while the scene is not loaded; otherwise modified after a
    // replacement or for a new mesh, unchanged after a relocation, else
    // whatever the scene says.
    State state() const override;
    // Writes the scene (loading it first when it is not yet) into `target`.
    void save(AbstractArchive* current, AbstractArchive* target) override;
    void relocate(AbstractArchive* archive) override;

    // Swaps the scenes: `scene` receives the previous one.
    void replaceScene(Owner<ResourceScene>& scene);
    void markModified() { stateMode_ = Modified; }

private:
    enum StateMode { Unchanged = 0, Modified = 1, FollowScene = 2 };

    Owner<ResourceScene> scene_;
    int stateMode_ = FollowScene;
};

} // namespace Zdk
