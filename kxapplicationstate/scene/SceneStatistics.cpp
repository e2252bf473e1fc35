#include "kxapplicationstate/scene/SceneStatistics.h"

#include "kxapplicationstate/scene/SceneImportSettings.h"
#include "meshimport/MeshUvTile.h"
#include "resources/scene/ResourceScene.h"

#include <assimp/scene.h>

#include <QFileInfo>
#include <QReadLocker>

#include <algorithm>
#include <tuple>
#include <vector>

namespace Zdk {

std::optional<SceneStatistics> sceneStatistics(ResourceScene& scene)
{
    QReadLocker locker(scene.contentLock());
    const aiScene* data = scene.scene();
    if (!scene.isLoaded() || data == nullptr)
        return std::nullopt;
    SceneStatistics statistics;
    statistics.meshes = data->mNumMeshes;
    statistics.materials = data->mNumMaterials;
    std::vector<std::tuple<unsigned, int, int>> triples;
    for (unsigned m = 0; m < data->mNumMeshes; ++m) {
        const aiMesh& mesh = *data->mMeshes[m];
        statistics.faces += mesh.mNumFaces;
        const UvTile tile = meshUvTile(mesh);
        triples.emplace_back(mesh.mMaterialIndex, tile.u, tile.v);
    }
    std::sort(triples.begin(), triples.end());
    statistics.tileMaterialPairs = std::uint32_t(std::unique(triples.begin(), triples.end()) - triples.begin());
    const QUrl origin = originUrlOf(&scene);
    statistics.suffix = QFileInfo((origin.isEmpty() ? scene.fileUrl().resolvedUrl() : origin).path()).suffix().toLower();
    return statistics;
}

} // namespace Zdk
