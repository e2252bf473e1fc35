#pragma once
// An assimp scene read through the archives, with what the scene itself
// cannot hold beside it: which triangles came from one source polygon, the
// projection of each camera and the scene's unit scale.
#include "meshimport/MeshCollection.h"
#include "meshimport/PolygonStarts.h"
#include "zdkqt/helperprocess/HelperProcess.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct aiScene;

namespace Assimp {
class IOSystem;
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
    // The helper process's limits; by default they grow with the file.
    std::optional<HelperLimits> limits;
    // Ends the read early, with an error.
    const HelperCancellation* cancellation = nullptr;
};

class ImportedScene {
public:
    ~ImportedScene();
    ImportedScene(const ImportedScene&) = delete;
    ImportedScene& operator=(const ImportedScene&) = delete;

    const aiScene& scene() const { return *scene_; }
    // Hands the scene over; nothing but its side records stays here.
    std::unique_ptr<aiScene> releaseScene();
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
    friend std::unique_ptr<ImportedScene> importSceneInThisProcess(std::unique_ptr<Assimp::IOSystem>, const QUrl&,
                                                                   const SceneImportOptions&, QString&);
    friend std::unique_ptr<ImportedScene> decodeScene(const char*, std::size_t, const QUrl&, QString&);
    ImportedScene();

    std::unique_ptr<aiScene> scene_;
    QUrl url_;
    float unitScale_ = 1.0f;
    std::vector<PolygonStarts> polygonStarts_;
    std::vector<CameraProjection> cameras_;
    std::uint32_t pendingProjectSteps_ = 0;
};

// Reads the mesh file at `url` (an absolute URL inside a registered archive)
// through the archives; the files it refers to must lie in its folder. The
// libraries read it in the helper process (see SceneImportTask.h), so that
// whatever the file does to them, the program only gets a scene or a message.
// Null with a message in `error` when the file is missing, empty, unreadable
// or damaged, or when reading it crashed, ran out of time or out of memory.
std::unique_ptr<ImportedScene> importScene(const QUrl& url, const SceneImportOptions& options, QString& error);

// The same read, here: what the helper process runs. `io` gives every file,
// the one at `url` first. Outside files are never read this way in the
// program itself; benchmarks compare the two.
std::unique_ptr<ImportedScene> importSceneInThisProcess(std::unique_ptr<Assimp::IOSystem> io, const QUrl& url,
                                                        const SceneImportOptions& options, QString& error);

} // namespace Zdk
