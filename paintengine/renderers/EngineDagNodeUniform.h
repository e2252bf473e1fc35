#pragma once
// A node whose output is one constant colour over the whole UV tile. It never
// draws pixels: near-black colours solve to the zero output, and every other
// colour makes all output tiles share one constant surface (a block layout
// whose every block is one texel of the colour).
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/renderers/EngineTileRendererBases.h"

#include <array>

namespace Zdk::PaintEngine {

// Fills an output grid with one shared constant surface.
class EngineUniformFiller {
public:
    EngineUniformFiller(EngineGpuResources& resources, EngineSurfaceGrid& grid, const std::array<float, 4>& color);
    void fill(std::int32_t x, std::int32_t y);
    const std::array<float, 4>& color() const { return color_; }
    bool isZero() const { return isZero_; }
    bool isOne() const { return isOne_; }

private:
    EngineGpuResources* resources_;
    EngineSurfaceGrid* grid_;
    std::array<float, 4> color_;
    bool isZero_;
    bool isOne_;
    EngineSurfaceRef surface_;
};

class EngineDagNodeUniform : public EngineDagNodeBase {
public:
    class TileRenderer : public EngineTileRendererWriterBase {
    public:
        TileRenderer(const EngineTileRendererSetup& setup, const std::array<float, 4>& color);
        void renderTile(std::int32_t x, std::int32_t y) override;

    private:
        EngineUniformFiller filler_;
    };

    EngineDagNodeUniform(EngineCompositingBase* owner, std::uint64_t channel) : EngineDagNodeBase(owner, channel) {}

    std::uint32_t tileFlags() const override { return 0x40; }
    void solveTile(EngineDagNodeUVTile& tile) override;
    void createTileRenderer(EngineRenderRequest& request) override;

    std::array<float, 4> color{0.f, 0.f, 0.f, 0.f};
};

} // namespace Zdk::PaintEngine
