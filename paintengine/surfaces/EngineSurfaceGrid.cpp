#include "paintengine/surfaces/EngineSurfaceGrid.h"

#include "paintengine/surfaces/EngineSurfaceCache.h"

#include <algorithm>
#include <bit>

namespace Zdk::PaintEngine {

EngineGridLayout EngineSurfaceGrid::layoutFor(std::int32_t width, std::int32_t height, std::int32_t mode)
{
    if (mode != Tiled || width <= 0 || height <= 0)
        return {1, 1, width, height};
    const std::int32_t lw = std::int32_t(std::bit_width(std::uint32_t(width))) - 1;
    const std::int32_t lh = std::int32_t(std::bit_width(std::uint32_t(height))) - 1;
    const std::int32_t cx = std::clamp(lw - 10, 0, 2);
    const std::int32_t cy = std::clamp(lh - 10, 0, 2);
    return {1 << cx, 1 << cy, 1 << (lw - cx), 1 << (lh - cy)};
}

EngineSurfaceGrid::EngineSurfaceGrid(EngineSurfaceCache& cache, std::int32_t mode, const EngineSurfaceDesc& desc)
    : cache_(&cache), mode_(mode), desc_(desc)
{
    reset(mode);
}

EngineSurfaceGrid::EngineSurfaceGrid(EngineSurfaceRef surface)
    : cache_(surface->cache()), mode_(Single)
{
    const auto bounds = surface->bounds();
    desc_ = {surface->hasStorage() ? bounds.width() : surface->tileSize()[0],
             surface->hasStorage() ? bounds.height() : surface->tileSize()[1], (surface->desc().flags & 1) != 0,
             surface->format()};
    reset(Single);
    slots_[0] = std::move(surface);
}

EngineSurfaceGrid::EngineSurfaceGrid(EngineSurfaceCache& cache, NYLpp::Texture texture) : cache_(&cache), mode_(Single)
{
    const auto size = texture.size();
    desc_ = {std::int32_t(size[0]), std::int32_t(size[1]), texture.levelCount() > 1, texture.format()};
    reset(Single);
    EngineSurfaceRef surface = cache.takeFree();
    surface->adoptTexture(std::move(texture), EngineRect::ofSize(desc_.width, desc_.height), 0,
                          {desc_.width, desc_.height});
    slots_[0] = std::move(surface);
}

void EngineSurfaceGrid::reset(std::int32_t mode)
{
    mode_ = mode;
    layout_ = layoutFor(desc_.width, desc_.height, mode);
    slots_.clear();
    slotColumns_ = layout_.columns;
    slotRows_ = layout_.rows;
    slots_.resize(std::size_t(slotColumns_) * std::size_t(slotRows_));
}

bool EngineSurfaceGrid::hasLayoutFor(std::int32_t width, std::int32_t height, std::int32_t mode) const
{
    return layout_ == layoutFor(width, height, mode);
}

EngineSurfaceRef& EngineSurfaceGrid::slotFor(const EngineTileKey& key)
{
    return mode_ == Tiled ? surfaceAt(key.x, key.y) : slots_[0];
}

const EngineSurfaceRef& EngineSurfaceGrid::slotFor(const EngineTileKey& key) const
{
    return mode_ == Tiled ? surfaceAt(key.x, key.y) : slots_[0];
}

EngineRect EngineSurfaceGrid::tileBounds(const EngineTileKey& key) const
{
    if (slots_.empty())
        return EngineRect::empty();
    const EngineSurfaceRef& slot = slotFor(key);
    if (!slot)
        return EngineRect::empty();
    const EngineRect bounds = slot->bounds();
    return mode_ == Tiled ? bounds : key.toTileLocal(bounds);
}

bool EngineSurfaceGrid::isEmpty() const
{
    return std::none_of(slots_.begin(), slots_.end(),
                        [](const EngineSurfaceRef& s) { return s && s->state() != EngineCachedSurface::NoStorage; });
}

void EngineSurfaceGrid::clearSlots()
{
    for (EngineSurfaceRef& s : slots_)
        s.reset();
}

void EngineSurfaceGrid::fillSlots(std::int32_t columns, std::int32_t rows, const EngineSurfaceRef& surface)
{
    slotColumns_ = columns;
    slotRows_ = rows;
    slots_.assign(std::size_t(columns) * std::size_t(rows), surface);
}

std::uint64_t EngineSurfaceGrid::gpuBytes() const
{
    std::uint64_t total = 0;
    for (const EngineSurfaceRef& s : slots_) {
        if (s)
            total += s->gpuBytes();
    }
    return total;
}

void EngineSurfaceGrid::parkAllLast() const
{
    for (const EngineSurfaceRef& s : slots_) {
        if (s && s->pinCount() == 0)
            s->cache()->parkLast(*s);
    }
}

} // namespace Zdk::PaintEngine
