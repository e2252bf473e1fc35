#pragma once
// Where the engine renders: the GPU context of one engine (its GPU resources,
// read-back queue, surface cache and keyed grid cache, with the values a
// render hands to results), the record of one material it renders, and the
// context of one UV tile of that material.
#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/surfaces/EngineKeyedGridCache.h"
#include "paintengine/surfaces/EngineReadbackQueue.h"
#include "paintengine/surfaces/EngineSurfaceCache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Zdk::NYLpp {
class ThreadLocalStorage;
}

namespace Zdk::PaintData {
class DataMaterial;
}

namespace Zdk::PaintEngine {

class EngineMaterial;
class EngineMeshCache;
class EngineTileRendererList;
class EngineUVTileJob;

// The GPU context of one engine, on the render thread. Built in the order
// resources, read-back queue, surface cache; destroyed cache first.
class EngineGpuContext {
public:
    static constexpr std::uint64_t defaultKeyedCacheBudget = 64ull << 20;

    EngineGpuContext(NYLpp::ThreadLocalStorage& storage, std::uint64_t budget,
                     std::uint64_t readbackLimit = EngineReadbackQueue::defaultPendingLimit);
    EngineGpuContext(const EngineGpuContext&) = delete;
    EngineGpuContext& operator=(const EngineGpuContext&) = delete;
    ~EngineGpuContext();

    EngineGpuResources& resources() { return resources_; }
    EngineReadbackQueue& queue() { return queue_; }
    EngineSurfaceCache& surfaceCache() { return *cache_; }
    EngineKeyedGridCache& keyedCache() { return *keyedCache_; }
    NYLpp::ThreadLocalStorage& storage() { return *resources_.threadStorage; }

    // Copied into the results of a render.
    std::uint64_t renderSerial = 0;
    std::array<float, 6> meshBounds{3.4028235e38f, 3.4028235e38f, 3.4028235e38f,
                                    -3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    // Tiled results are flagged partial while this holds.
    bool partialContent = false;

private:
    EngineGpuResources resources_;
    EngineReadbackQueue queue_;
    std::unique_ptr<EngineSurfaceCache> cache_;
    std::unique_ptr<EngineKeyedGridCache> keyedCache_;
};

// What the renders of one material need of it.
struct EngineMaterialRecord {
    EngineGpuContext* gpu = nullptr;
    // Identity of the material's data: keys of derived surfaces.
    std::uint64_t identity = 0;
    EngineMaterial* material = nullptr;
    const PaintData::DataMaterial* data = nullptr;
    EngineMeshCache* meshCache = nullptr;
};

// One UV tile of one material.
class EngineRenderContext {
public:
    EngineRenderContext(EngineMaterialRecord& material, std::uint32_t tileIndex, std::array<std::int32_t, 2> uv,
                        std::array<std::int32_t, 2> resolutionLog2);

    EngineGpuContext& device() const { return *material_->gpu; }
    EngineMaterialRecord& material() const { return *material_; }
    std::uint64_t ownerIdentity() const { return material_->identity; }
    std::uint32_t tileIndex() const { return tileIndex_; }
    std::array<std::int32_t, 2> uv() const { return uv_; }
    std::array<std::int32_t, 2> resolutionLog2() const { return resolutionLog2_; }
    std::array<std::int32_t, 2> resolution() const { return {1 << resolutionLog2_[0], 1 << resolutionLog2_[1]}; }
    EngineMeshCache* meshCache() const { return material_->meshCache; }

private:
    EngineMaterialRecord* material_;
    std::uint32_t tileIndex_;
    std::array<std::int32_t, 2> uv_;
    std::array<std::int32_t, 2> resolutionLog2_;
};

// What a node's createTileRenderer receives: the UV tile's context, the
// pass's renderer list and the job of the node's UV tile.
struct EngineRenderRequest {
    EngineRenderContext* context = nullptr;
    EngineTileRendererList* renderers = nullptr;
    EngineUVTileJob* job = nullptr;
};

} // namespace Zdk::PaintEngine
