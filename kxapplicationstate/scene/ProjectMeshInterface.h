#pragma once
// The narrow interface through which the scripting layer reaches the mesh of
// the open project: re-import it from a file and tell where it came from.
// The mesh import feature implements it and fills the process-wide slot.
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace Zdk::python_api {

class ProjectMeshInterface {
public:
    enum MeshLoadingStatus { Success = 0, Error = 1 };

    // The USD fields a scene keeps.
    struct UsdSettings {
        QString scopeName;
        QString variants;
        double time = 0.0;
        std::int32_t subdivisionLevel = 0;
    };

    struct ReloadMeshOptions {
        bool importCameras = true;
        bool preserveStrokes = true;
        std::optional<UsdSettings> usd;
    };

    using StatusCallback = std::function<void(MeshLoadingStatus)>;

    ProjectMeshInterface() = default;
    ProjectMeshInterface(const ProjectMeshInterface&) = delete;
    ProjectMeshInterface& operator=(const ProjectMeshInterface&) = delete;
    virtual ~ProjectMeshInterface() = default;

    // Starts a re-import; the callback hears once how it ended, and never
    // when this returns false.
    virtual bool reloadMesh(const QUrl& url, const ReloadMeshOptions& settings, StatusCallback callback) = 0;
    virtual QUrl lastImportedMeshUrl() const = 0;

    // The one implementation, or null.
    static ProjectMeshInterface* instance();
    static void setInstance(ProjectMeshInterface* implementation);
};

} // namespace Zdk::python_api
