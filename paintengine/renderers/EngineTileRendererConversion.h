#pragma once
// Copies a source grid into a target grid tile by tile while converting its
// pixel format and channel layout (the UV-tile job restores stored content
// with it). Where the target is tiled it walks the target's tiling.
#include "paintengine/renderers/EngineTileRenderer.h"
#include "paintengine/seams/EnginePassConversion.h"

#include "gl/nylpp/PixelFormat.h"

#include <array>
#include <optional>

namespace Zdk::PaintEngine {

class EngineRenderContext;
class EngineUVTileJob;
class EngineSurfaceGrid;

class EngineTileRendererConversion : public EngineTileRendererBase {
public:
    // Target = the surface grid of the job's node, or none.
    EngineTileRendererConversion(EngineRenderContext& context, EngineSurfaceReaderBase& source, EngineUVTileJob& job);
    // Target = a new one-surface grid of the source's size in `format`, held by `holder`.
    EngineTileRendererConversion(EngineRenderContext& context, EngineSurfaceReaderBase& source,
                                 std::optional<EngineSurfaceGrid>& holder, NYLpp::PixelFormat format);
    ~EngineTileRendererConversion() override;
    std::array<std::int32_t, 4> extent() const override { return extent_; }
    void renderTile(std::int32_t x, std::int32_t y) override;

private:
    void captureExtent(EngineSurfaceGrid* target, EngineSurfaceReaderBase& source);

    EnginePassConversion pass_;
    std::array<std::int32_t, 4> extent_{0, 0, 0, 0};
};

} // namespace Zdk::PaintEngine
