#include "paintengine/surfaces/EngineSurfaceReader.h"

#include "paintengine/graph/EngineDagNodeUVTile.h"
#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/renderers/EngineUVTileJob.h"
#include "paintengine/surfaces/EngineBlockLayout.h"
#include "paintengine/surfaces/EngineSurfaceCache.h"

#include "gl/nylpp/ShaderInputs.h"

namespace Zdk::PaintEngine {

void EngineSurfaceReaderBase::releaseAllTiles()
{
    if (!grid_)
        return;
    for (std::int32_t y = 0; y < grid_->rows(); ++y) {
        for (std::int32_t x = 0; x < grid_->columns(); ++x)
            releaseTile({x, y, grid_->tileWidth(), grid_->tileHeight()});
    }
}

EngineRect EngineSurfaceReaderBase::tileBounds(const EngineTileKey& key) const
{
    return grid_ ? grid_->tileBounds(key) : EngineRect::empty();
}

void EngineSurfaceReaderConsume::releaseTile(const EngineTileKey& key)
{
    if (grid_ && grid_->slotCount() > 0)
        grid_->slotFor(key).reset();
}

namespace {

EngineSurfaceGrid* gridOfJob(EngineUVTileJob* job)
{
    if (!job || !job->node || !job->node->hasSurface())
        return nullptr;
    return &*job->node->surface;
}

} // namespace

EngineDagNodeReader::EngineDagNodeReader(EngineUVTileJob* job) : EngineSurfaceReaderBase(gridOfJob(job)), job_(job) {}

EngineDagNodeReader::EngineDagNodeReader(EngineUVTileJob& rendererJob, std::uint32_t pin)
    : EngineSurfaceReaderBase(nullptr), job_(rendererJob.acquireInput(pin))
{
    ownsUse_ = job_ != nullptr;
    grid_ = gridOfJob(job_);
}

EngineDagNodeReader::~EngineDagNodeReader()
{
    if (ownsUse_ && job_)
        job_->releaseUse();
}

void EngineDagNodeReader::releaseTile(const EngineTileKey& key)
{
    if (!grid_ || !job_)
        return;
    if (job_->tileUses.empty() || key.x < 0 || key.y < 0 || key.x >= job_->tileColumns || key.y >= job_->tileRows)
        return;
    std::uint32_t& count = job_->tileUse(key.x, key.y);
    if (count == 0)
        return; // nothing was counted for this tile: never below zero
    if (count-- != 1)
        return;
    EngineSurfaceRef& slot = grid_->isTiled() ? grid_->surfaceAt(key.x, key.y) : grid_->slot(0);
    if (!(job_->flags & EngineUVTileJob::KeepSurfaces)) {
        slot.reset();
    } else if (slot && slot->pinCount() == 0) {
        slot->cache()->park(*slot);
    }
}

void EngineDagNodeReader::releaseTileAt(std::int32_t x, std::int32_t y)
{
    if (grid_)
        releaseTile({x, y, grid_->tileWidth(), grid_->tileHeight()});
}

void EngineDagNodeReader::releaseTiles(std::int32_t columns, std::int32_t rows)
{
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < columns; ++x)
            releaseTileAt(x, y);
    }
}

void EngineDagNodeReader::releaseAllSlots()
{
    if (grid_)
        releaseTiles(grid_->slotColumns(), grid_->slotRows());
}

bool EngineDagNodeReader::isSourceComplete() const
{
    return job_ && (job_->flags & EngineUVTileJob::InPlaceApproved) && !(job_->flags & EngineUVTileJob::HasContent);
}

EngineTileInput::EngineTileInput(EngineSurfaceReaderBase& reader, std::uint32_t options) : reader_(&reader)
{
    EngineSurfaceGrid* grid = reader.grid();
    const bool read = grid && !(options & ReleaseOnly);
    const bool tiled = grid && grid->isTiled();
    const bool bound = (options & BoundByCaller) != 0;
    const bool whole = (options & WholeSurface) || (read && !tiled && !bound);
    flags_ = (read ? ReadBit : 0) | (tiled ? TiledBit : 0) | (bound ? BoundBit : 0) | (whole ? WholeBit : 0) |
             ((options & MissingIsOne) ? MissingOneBit : 0);
}

EngineTileInput::~EngineTileInput()
{
    if (surface_) {
        surface_->release();
        surface_ = nullptr;
    }
}

void EngineTileInput::moveToTile(const EngineTileKey& key)
{
    EngineSurfaceGrid* grid = reader_->grid();
    if (!grid)
        return;
    key_ = key;
    moved_ = true;
    EngineCachedSurface* slotSurface = nullptr;
    if (grid->slotCount() > 0)
        slotSurface = (isTiled() ? grid->surfaceAt(key.x, key.y) : grid->slot(0)).get();
    if (slotSurface != surface_) {
        if (surface_)
            surface_->release();
        surface_ = slotSurface;
        if (surface_)
            surface_->pin();
    }
    if (!reads() && surface_) {
        surface_->release();
        surface_ = nullptr;
        reader_->releaseTile(key);
    }
}

void EngineTileInput::finish()
{
    if (!surface_)
        return;
    surface_->release();
    surface_ = nullptr;
    reader_->releaseTile(key_);
}

EngineTileInput::Coverage EngineTileInput::coverage() const
{
    Coverage c;
    if (!reads()) {
        c.kind = (flags_ & MissingOneBit) ? 1 : 0;
        return c;
    }
    if (!isWholeSurface() && surface_ && surface_->state() == EngineCachedSurface::BlockLayoutStorage &&
        surface_->blockLayout()) {
        const EngineBlockLayout& layout = *surface_->blockLayout();
        c.hasMap = true;
        c.map = layout.contentMap();
        c.blocks = layout.gridRect();
        return c;
    }
    if (!surface_ || !surface_->hasStorage()) {
        c.kind = 0;
        return c;
    }
    c.kind = 3;
    const auto tile = surface_->tileSize();
    const std::int32_t exponent = EngineBlockLayout::blockSizeExponentFor(tile[0], tile[1]);
    c.blocks = EngineBlockLayout::blocksFromRect(surface_->bounds(), exponent);
    return c;
}

bool EngineTileInput::hasBlockLayout() const
{
    return !isWholeSurface() && surface_ && surface_->state() == EngineCachedSurface::BlockLayoutStorage;
}

void EngineTileInput::prepareSurface()
{
    if (surface_)
        surface_->makeReady(isWholeSurface() ? 1u : 0u);
}

const NYLpp::SamplerDesc& EngineTileInput::inputSampler()
{
    static const NYLpp::SamplerDesc sampler(0, 3);
    return sampler;
}

namespace {

NYLpp::TextureView levelZero()
{
    NYLpp::TextureView view;
    view.baseLevel = 0;
    view.levelCount = 1;
    view.baseLayer = 0;
    view.layerCount = 1;
    return view;
}

} // namespace

void EngineTileInput::bindTexture(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs,
                                  std::string_view name) const
{
    if (surface_ && surface_->state() == EngineCachedSurface::TextureStorage && !surface_->texture().isEmpty())
        inputs.setTextureSampled(name, surface_->texture(), levelZero(), inputSampler());
    else
        bindDefaultTexture(resources, inputs, name);
}

void EngineTileInput::bindTextureWith(NYLpp::ShaderInputs& inputs, std::string_view name,
                                      const NYLpp::SamplerDesc& sampler) const
{
    if (surface_ && !surface_->texture().isEmpty())
        inputs.setTextureSampled(name, surface_->texture(), levelZero(), sampler);
}

void EngineTileInput::bindBlockLayout(NYLpp::ShaderInputs& inputs, std::string_view atlasName,
                                      std::string_view layoutName) const
{
    EngineBlockLayout* layout = surface_ ? surface_->blockLayout() : nullptr;
    if (!layout)
        return;
    inputs.setTextureSampled(atlasName, layout->atlasTexture, levelZero(), inputSampler());
    inputs.setTextureSampled(layoutName, layout->layoutTexture, levelZero(), inputSampler());
}

void EngineTileInput::bindDefaultTexture(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs,
                                         std::string_view name)
{
    inputs.setTexture(name, resources.defaultTexture, 0, 0);
}

void EngineTileInput::bindDefaultLayout(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs,
                                        std::string_view name)
{
    inputs.setTexture(name, resources.defaultLayoutTexture, 0, 0);
}

} // namespace Zdk::PaintEngine
