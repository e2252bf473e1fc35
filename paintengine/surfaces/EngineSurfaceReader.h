#pragma once
// How tile renderers read their sources tile by tile. A surface reader
// wraps a grid and hears when one tile of it has been consumed, so that the
// producer can release the tile as soon as its last reader is done. A tile
// input, opened per source and rendered tile, pins the surface serving the
// tile, binds it to shader samplers and reports it consumed when finished.
#include "paintengine/graph/EngineRect.h"
#include "paintengine/surfaces/EngineSurfaceGrid.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <string_view>

namespace Zdk::NYLpp {
class ShaderInputs;
struct SamplerDesc;
} // namespace Zdk::NYLpp

namespace Zdk::PaintEngine {

class EngineGpuResources;
class EngineUVTileJob;

class EngineSurfaceReaderBase : boost::noncopyable {
public:
    explicit EngineSurfaceReaderBase(EngineSurfaceGrid* grid) : grid_(grid) {}
    virtual ~EngineSurfaceReaderBase() = default;
    // One tile of the grid has been consumed.
    virtual void releaseTile(const EngineTileKey& key) = 0;

    EngineSurfaceGrid* grid() const { return grid_; }
    void releaseAllTiles();
    EngineRect tileBounds(const EngineTileKey& key) const;

protected:
    EngineSurfaceGrid* grid_;
};

// Reads a grid that belongs to someone else.
class EngineSurfaceReader : public EngineSurfaceReaderBase {
public:
    using EngineSurfaceReaderBase::EngineSurfaceReaderBase;
    void releaseTile(const EngineTileKey&) override {}
};

// Drops each tile's surface once it is consumed.
class EngineSurfaceReaderConsume : public EngineSurfaceReaderBase {
public:
    using EngineSurfaceReaderBase::EngineSurfaceReaderBase;
    void releaseTile(const EngineTileKey& key) override;
};

// Reads a job's result and counts down the job's per-tile uses.
class EngineDagNodeReader : public EngineSurfaceReaderBase {
public:
    // The result of a job (no use taken).
    explicit EngineDagNodeReader(EngineUVTileJob* job);
    // Input `pin` of a renderer's job: takes one counted use of that input.
    EngineDagNodeReader(EngineUVTileJob& rendererJob, std::uint32_t pin);
    // Gives the taken use back.
    ~EngineDagNodeReader() override;

    void releaseTile(const EngineTileKey& key) override;
    void releaseTileAt(std::int32_t x, std::int32_t y);
    void releaseTiles(std::int32_t columns, std::int32_t rows);
    void releaseAllSlots();
    bool isSourceComplete() const;
    EngineUVTileJob* job() const { return job_; }

private:
    EngineUVTileJob* job_;
    bool ownsUse_ = false;
};

class EngineTileInput : boost::noncopyable {
public:
    enum Option : std::uint32_t {
        WholeSurface = 1,
        MissingIsOne = 2,
        BoundByCaller = 4,
        ReleaseOnly = 8,
    };
    enum Bit : std::uint8_t { ReadBit = 1, TiledBit = 2, BoundBit = 4, WholeBit = 8, MissingOneBit = 16 };

    struct Coverage {
        std::uint32_t kind = 0; // 0 no data (zero), 1 no data (one), 3 data in every block
        bool hasMap = false;
        const std::uint32_t* map = nullptr;
        EngineBlockRect blocks;
    };

    EngineTileInput(EngineSurfaceReaderBase& reader, std::uint32_t options);
    // Finishes an input left unfinished (error paths).
    ~EngineTileInput();

    void moveToTile(const EngineTileKey& key);
    void finish();
    Coverage coverage() const;
    bool hasBlockLayout() const;
    void prepareSurface();

    // Binds the texture of a texture surface, else the default texture.
    void bindTexture(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs, std::string_view name) const;
    void bindTextureWith(NYLpp::ShaderInputs& inputs, std::string_view name, const NYLpp::SamplerDesc& sampler) const;
    void bindBlockLayout(NYLpp::ShaderInputs& inputs, std::string_view atlasName, std::string_view layoutName) const;
    static void bindDefaultTexture(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs, std::string_view name);
    static void bindDefaultLayout(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs, std::string_view name);
    // Nearest filtering, clamp to the transparent border, level 0.
    static const NYLpp::SamplerDesc& inputSampler();

    EngineSurfaceReaderBase& reader() const { return *reader_; }
    EngineCachedSurface* surface() const { return surface_; }
    const EngineTileKey& key() const { return key_; }
    std::uint8_t flags() const { return flags_; }
    bool reads() const { return (flags_ & ReadBit) != 0; }
    bool isTiled() const { return (flags_ & TiledBit) != 0; }
    bool isBoundByCaller() const { return (flags_ & BoundBit) != 0; }
    bool isWholeSurface() const { return (flags_ & WholeBit) != 0; }

private:
    EngineSurfaceReaderBase* reader_;
    std::uint8_t flags_ = 0;
    EngineCachedSurface* surface_ = nullptr;
    EngineTileKey key_;
    bool moved_ = false;
};

} // namespace Zdk::PaintEngine
