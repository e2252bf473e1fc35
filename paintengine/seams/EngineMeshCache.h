#pragma once
// Stand-in for the mesh cache of the stamp consumers (subsystem 18, folder
// paintengine/): the engine mesh of a material with its per-UV-tile
// position bounds. Subsystem 18's cache, which also builds the element sets
// and collision data, replaces it.
#include "paintengine/mesh/EngineMesh.h"
#include "paintengine/mesh/EngineMeshTileBounds.h"

#include <memory>
#include <vector>

namespace Zdk::PaintEngine {

class EngineMeshCache {
public:
    EngineMeshCache(NYLpp::ThreadLocalStorage& storage, const MeshCollection& meshes, bool forUvTiles,
                    const MeshBounds& bounds = {})
        : mesh_(std::make_unique<EngineMesh>(storage, meshes, forUvTiles, bounds))
    {
    }

    EngineMesh& mesh() const { return *mesh_; }
    // The element data (the neighbours) is ready.
    bool elementDataReady() const { return mesh_->neighboursReady(); }
    // Created empty on first request for its index.
    EngineMeshTileBounds& tileBounds(std::uint32_t index)
    {
        if (index >= bounds_.size())
            bounds_.resize(std::size_t(index) + 1);
        if (!bounds_[index])
            bounds_[index] = std::make_unique<EngineMeshTileBounds>();
        return *bounds_[index];
    }

private:
    std::unique_ptr<EngineMesh> mesh_;
    std::vector<std::unique_ptr<EngineMeshTileBounds>> bounds_;
};

} // namespace Zdk::PaintEngine
