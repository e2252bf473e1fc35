#pragma once
// A tile-by-tile copy of a source, read through a surface reader, into a
// destination grid, drawn with the layout copy program so that block-layout
// sources are read directly.
#include "paintengine/renderers/EngineTileRenderer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Zdk::NYLpp {
class Pipeline;
}

namespace Zdk::PaintEngine {

class EngineGpuResources;
class EngineSurfaceGrid;
class EngineSurfaceReaderBase;
struct EngineTileKey;

class EnginePassCopy {
public:
    EnginePassCopy(EngineGpuResources& resources, EngineSurfaceGrid& destination, EngineSurfaceReaderBase& source);
    void copyTile(const EngineTileKey& key);

    EngineSurfaceGrid& destination() const { return *destination_; }
    EngineSurfaceReaderBase& source() const { return *source_; }

private:
    EngineGpuResources* resources_;
    EngineSurfaceGrid* destination_;
    EngineSurfaceReaderBase* source_;
    std::shared_ptr<NYLpp::Pipeline> pipeline_;
};

class EngineTileRendererCopy : public EngineTileRendererBase {
public:
    // Walks the destination's tiling, or the source's when told so.
    EngineTileRendererCopy(EngineGpuResources& resources, EngineSurfaceGrid& destination,
                           EngineSurfaceReaderBase& source, bool extentFromDestination);
    std::array<std::int32_t, 4> extent() const override { return extent_; }
    void renderTile(std::int32_t x, std::int32_t y) override;
    // 2 for a source grid that is not cut into tiles.
    std::uint32_t batchFlags() const override;

private:
    EnginePassCopy pass_;
    std::array<std::int32_t, 4> extent_;
};

} // namespace Zdk::PaintEngine
