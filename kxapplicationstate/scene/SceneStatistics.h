#pragma once
// The usage record of a freshly loaded scene.
#include <QString>

#include <cstdint>
#include <optional>

namespace Zdk {

class ResourceScene;

struct SceneStatistics {
    std::uint32_t meshes = 0;
    std::uint32_t materials = 0;
    std::uint64_t faces = 0;
    // Distinct (UV tile, material) pairs over the meshes' first faces.
    std::uint32_t tileMaterialPairs = 0;
    // The mesh file's suffix, lower case.
    QString suffix;
};

// Nothing for a scene that is not loaded or holds no data; reads it under its lock.
std::optional<SceneStatistics> sceneStatistics(ResourceScene& scene);

} // namespace Zdk
