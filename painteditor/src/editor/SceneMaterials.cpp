#include "painteditor/src/editor/SceneMaterials.h"

#include "meshimport/AiSceneMaterialTable.h"
#include "painteditor/seams/DocumentReaders.h"
#include "painteditor/src/materialtextures/LoadSceneOnce.h"
#include "painteditor/src/materialtextures/MaterialTexturesImport.h"
#include "painteditor/src/paintdocument/PaintDocument.h"
#include "paintdata/Primitive.h"
#include "resources/scene/ResourceScene.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <QReadLocker>

#include <cstdint>
#include <vector>

namespace Zdk {
namespace {

struct SceneMaterial {
    std::uint64_t uid = 0;
    QString name;
};

// Read under the lock, then released: the texture import takes the lock itself.
std::vector<SceneMaterial> sceneMaterialsOf(ResourceScene& scene)
{
    loadSceneOnce(scene);
    QReadLocker lock(scene.contentLock());
    std::vector<SceneMaterial> materials;
    const aiScene* imported = scene.scene();
    if (!scene.isLoaded() || imported == nullptr)
        return materials;
    for (unsigned i = 0; i < imported->mNumMaterials; ++i) {
        const aiMaterial& material = *imported->mMaterials[i];
        SceneMaterial entry;
        if (!readMaterialUid(material, entry.uid))
            entry.uid = 0;
        entry.name = QString::fromUtf8(material.GetName().C_Str());
        materials.push_back(std::move(entry));
    }
    return materials;
}

} // namespace

bool syncSceneMaterials(PaintDocument& document, ResourceScene& scene, IProjectResources& project)
{
    const Object root = document.documentObject();
    if (root.isNull())
        return false;
    std::vector<Object> existing;
    for (int i = 0; i < root.arraySize("materials"); ++i)
        existing.push_back(root.getObjectAt("materials", i));

    const auto match = [&existing](const SceneMaterial& sceneMaterial) -> Object {
        if (sceneMaterial.uid != 0) {
            for (const Object& material : existing)
                if (materialSceneUid(material) == sceneMaterial.uid)
                    return material;
        }
        for (const Object& material : existing)
            if (materialSceneName(material) == sceneMaterial.name)
                return material;
        return {};
    };

    bool changed = false;
    for (const SceneMaterial& sceneMaterial : sceneMaterialsOf(scene)) {
        Object material = match(sceneMaterial);
        const bool created = material.isNull();
        if (created) {
            material = document.newMaterialFromScene(sceneMaterial.uid, sceneMaterial.name);
            if (material.isNull())
                continue;
            root.appendObject("materials", material);
            existing.push_back(material);
            changed = true;
        } else if (materialSceneUid(material) != sceneMaterial.uid && sceneMaterial.uid != 0) {
            // Matched by name: the texture import finds its scene material by uid.
            material.setPrimitive("sceneMaterialUID", Primitive(sceneMaterial.uid));
            changed = true;
        }
        importMaterialTextures(material, scene, project, !created);
    }
    return changed;
}

} // namespace Zdk
