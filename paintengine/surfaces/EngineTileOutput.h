#pragma once
// How a tile renderer writes one tile of a destination grid. The output
// finds the cached surface of the tile's slot, decides whether its content
// must survive, gives it storage for the area to write (a texture or a block
// layout), carries old content over, and draws block by block with the tile
// vertex stage. Surfaces may sit in several grids: a shared surface is
// replaced by a fresh one before it changes.
#include "paintengine/graph/EngineRect.h"
#include "paintengine/surfaces/EngineSurfaceGrid.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace Zdk::NYLpp {
class RenderPass;
class ShaderInputs;
class StateOverride;
} // namespace Zdk::NYLpp

namespace Zdk::PaintEngine {

class EngineBlockLayout;
class EngineGpuResources;
class EngineTileInput;

struct EngineTileOutputDesc {
    EngineSurfaceGrid* grid = nullptr;
    EngineTileKey tile;
    EngineRect region; // in the tile's coordinates
    std::uint32_t options = 0;
};

class EngineTileOutput {
public:
    enum Option : std::uint32_t {
        NoBlockLayout = 1,
        KeepContent = 2,
        ExtendRegion = 4,
        Usage10 = 8,
        Usage40 = 16,
    };

    EngineTileOutput(EngineGpuResources& resources, const EngineTileOutputDesc& desc);
    // Moves the inputs to the tile, prepares plain storage and takes the
    // block size of packed sources.
    EngineTileOutput(EngineGpuResources& resources, const EngineTileOutputDesc& desc,
                     std::initializer_list<EngineTileInput*> inputs);
    EngineTileOutput(const EngineTileOutput&) = delete;
    EngineTileOutput& operator=(const EngineTileOutput&) = delete;
    ~EngineTileOutput();

    // Gives the surface storage for the region; takes the layout when it
    // pays (the pointer is then cleared).
    void prepareStorage(std::unique_ptr<EngineBlockLayout>& layout);
    void prepare();
    void adoptSourceBlockSize();
    void setBlockSizeExponent(std::int32_t exponent) { exponent_ = exponent; }
    std::array<std::int32_t, 2> layoutOrigin() const;
    // The region in the storage's pixels; none means the whole storage.
    std::optional<EngineRect> regionInSurface() const;
    std::optional<EngineRect> viewport() const;

    void setLayoutUniforms(NYLpp::ShaderInputs& inputs);
    void bindSources(NYLpp::ShaderInputs& inputs);
    void bindSource(NYLpp::ShaderInputs& inputs, std::int32_t slot, const EngineTileInput& input);
    std::array<float, 4> sourceTransform(const EngineRect& bounds) const;
    std::array<float, 4> sourceTransformOf(const EngineTileInput& input) const;
    std::array<float, 4> uvTransform() const;
    void setUniforms(NYLpp::ShaderInputs& inputs)
    {
        setLayoutUniforms(inputs);
        bindSources(inputs);
    }
    // Opens a pass on the storage and draws every block of the region.
    void draw(NYLpp::ShaderInputs& inputs, const NYLpp::StateOverride* override = nullptr);
    void drawBlocksIn(NYLpp::RenderPass& pass, NYLpp::ShaderInputs& inputs,
                      const NYLpp::StateOverride* override = nullptr);
    void finish();

    EngineGpuResources& resources() const { return *resources_; }
    EngineSurfaceGrid& grid() const { return *grid_; }
    EngineSurfaceRef& slot() const { return *slot_; }
    EngineCachedSurface* surface() const { return surface_; }
    const EngineTileKey& tile() const { return tile_; }
    const EngineRect& region() const { return region_; }
    void setRegion(const EngineRect& region) { region_ = region; }
    const EngineBlockRect& blockRect() const { return blockRect_; }
    std::int32_t blockSizeExponent() const { return exponent_; }
    bool writesBlockLayout() const { return (flags_ & BlockLayoutBit) != 0; }
    bool zeroTexelDrawn() const { return zeroTexelDrawn_; }
    std::vector<EngineTileInput*>& inputs() { return inputs_; }

private:
    enum Bits : std::uint8_t {
        KeepBit = 1,
        ExtendBit = 2,
        Usage40Bit = 4,
        BlockLayoutBit = 8,
        Usage10Bit = 16,
        MipmapsBit = 32,
        OtherTileSizeBit = 64,
        ReplaceSharedBit = 128,
    };
    void acquire();
    void makeCurrent(EngineCachedSurface* surface);
    void replaceShared();
    void resampleInto(NYLpp::Texture& target, const EngineRect& storage);
    void unpackInto(NYLpp::Texture& target, const EngineRect& storage);
    void blitIntoAtlas(EngineBlockLayout& layout);
    void drawZeroTexel(NYLpp::RenderPass& pass, NYLpp::ShaderInputs& inputs);

    EngineGpuResources* resources_;
    EngineSurfaceGrid* grid_;
    EngineSurfaceRef* slot_;
    EngineCachedSurface* surface_ = nullptr;
    EngineTileKey tile_;
    EngineRect region_;
    EngineBlockRect blockRect_;
    std::int32_t exponent_ = -1;
    std::uint8_t flags_ = 0;
    bool zeroTexelDrawn_ = false;
    std::vector<EngineTileInput*> inputs_;
};

// A render pass on an output's storage, with the viewport on its region.
class EngineTileOutputPass {
public:
    EngineTileOutputPass(EngineTileOutput& output, std::optional<std::array<float, 4>> clearColor = std::nullopt);
    ~EngineTileOutputPass();
    NYLpp::RenderPass& pass() { return *pass_; }

private:
    std::unique_ptr<NYLpp::RenderPass> pass_;
};

// The source uniforms of programs that draw with their own geometry and
// fetch per fragment; (sx, sy, ox, oy) maps the program's coordinates to
// normalised coordinates of the input's tile.
void bindSourceUv(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs, std::int32_t slot,
                  const EngineTileInput& input, const std::array<float, 4>& uvTransform);
// (columns, rows, -x, -y) of a tiled input's grid and tile, else (1, 1, 0, 0).
std::array<float, 4> gridToTileUv(const EngineTileInput& input);

} // namespace Zdk::PaintEngine
