#pragma once
// An assimp scene read through the archives, with what the scene itself
// cannot hold beside it: which triangles came from one source polygon, the
// projection of each camera and the scene's unit scale.
#include "meshimport/MeshCollection.h"
#include "meshimport/PolygonStarts.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <vector>

struct aiScene;

namespace Assimp {
class Importer;
}

namespace Zdk {

struct CameraProjection {
    enum Type : std::int32_t { Perspective = 0, Orthographic = 1 };
    Type type = Perspective;
    // Half the width of the orthographic view volume, in scene units.
    float orthographicSize = 0.0f;
};

// Post-processing bits that mean a step of the project's own and another step
// in assimp as shipped: they are never handed to assimp.
inline constexpr std::uint32_t kProjectOwnSteps = 0x8000000u | 0x10000000u | 0x20000000u;

struct SceneImportOptions {
    // assimp post-processing flags, perhaps with project steps among them.
    std::uint32_t postProcessSteps = 0;
};

class ImportedScene {
public:
    ~ImportedScene();
    ImportedScene(const ImportedScene&) = delete;
    ImportedScene& operator=(const ImportedScene&) = delete;

    const aiScene& scene() const { return *scene_; }
    const QUrl& url() const { return url_; }

    // Metres per scene unit: 1 unless the file says otherwise.
    float unitScale() const { return unitScale_; }
    // One flag per face of the mesh.
    const PolygonStarts& polygonStarts(unsigned mesh) const { return polygonStarts_[mesh]; }
    CameraProjection cameraProjection(unsigned camera) const { return cameras_[camera]; }
    // The project steps that were asked for and left to the caller to run.
    std::uint32_t pendingProjectSteps() const { return pendingProjectSteps_; }

    // Every mesh of the scene in order, with its polygon starts.
    MeshCollection meshCollection() const;

private:
    friend std::unique_ptr<ImportedScene> importScene(const QUrl&, const SceneImportOptions&, QString&);
    ImportedScene() = default;

    std::unique_ptr<Assimp::Importer> importer_;
    const aiScene* scene_ = nullptr;
    QUrl url_;
    float unitScale_ = 1.0f;
    std::vector<PolygonStarts> polygonStarts_;
    std::vector<CameraProjection> cameras_;
    std::uint32_t pendingProjectSteps_ = 0;
};

// Reads the mesh file at `url` (an absolute URL inside a registered archive)
// through the archives; the files it refers to must lie in its folder. Null
// with a message in `error` when the file is missing, empty or unreadable.
std::unique_ptr<ImportedScene> importScene(const QUrl& url, const SceneImportOptions& options, QString& error);

} // namespace Zdk
