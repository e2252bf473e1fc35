#pragma once
// A render result of the engine for one area: one cached surface (modes 0
// and 1) or a grid of power-of-two tiles of cached surfaces (mode 2), one
// counted slot per tile, empty until a surface is put in.
#include "paintengine/surfaces/EngineCachedSurface.h"

#include "gl/nylpp/PixelFormat.h"

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstdint>

namespace Zdk::PaintEngine {

class EngineSurfaceCache;

struct EngineSurfaceDesc {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool mipmapped = false;
    NYLpp::PixelFormat format = 0;

    bool operator==(const EngineSurfaceDesc&) const = default;
};

struct EngineGridLayout {
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;

    bool operator==(const EngineGridLayout&) const = default;
};

class EngineSurfaceGrid {
public:
    enum Mode : std::int32_t { Single = 0, Descriptionless = 1, Tiled = 2 };

    // Empty slots.
    EngineSurfaceGrid(EngineSurfaceCache& cache, std::int32_t mode, const EngineSurfaceDesc& desc);
    // One existing surface covering its own area (takes a reference).
    explicit EngineSurfaceGrid(EngineSurfaceRef surface);
    // A texture in a new surface of the cache.
    EngineSurfaceGrid(EngineSurfaceCache& cache, NYLpp::Texture texture);
    EngineSurfaceGrid(const EngineSurfaceGrid&) = default;
    EngineSurfaceGrid(EngineSurfaceGrid&&) noexcept = default;
    EngineSurfaceGrid& operator=(const EngineSurfaceGrid&) = default;
    EngineSurfaceGrid& operator=(EngineSurfaceGrid&&) noexcept = default;

    // Tiles of at least 1024 pixels, at most 4 x 4, in mode 2; one tile otherwise.
    static EngineGridLayout layoutFor(std::int32_t width, std::int32_t height, std::int32_t mode);
    // Lays out for a mode, emptying every slot.
    void reset(std::int32_t mode);
    bool hasLayoutFor(std::int32_t width, std::int32_t height, std::int32_t mode) const;

    EngineSurfaceRef& surfaceAt(std::int32_t x, std::int32_t y) { return slots_[std::size_t(x + y * slotColumns_)]; }
    const EngineSurfaceRef& surfaceAt(std::int32_t x, std::int32_t y) const
    {
        return slots_[std::size_t(x + y * slotColumns_)];
    }
    // The slot serving a tile: (x, y) in mode 2, else slot 0.
    EngineSurfaceRef& slotFor(const EngineTileKey& key);
    const EngineSurfaceRef& slotFor(const EngineTileKey& key) const;
    // The bounds of the surface serving the tile (tile-local outside mode 2).
    EngineRect tileBounds(const EngineTileKey& key) const;
    // True when no slot holds a surface with pixel data.
    bool isEmpty() const;
    void clearSlots();
    // Every slot references the surface (or none), with the given slot layout.
    void fillSlots(std::int32_t columns, std::int32_t rows, const EngineSurfaceRef& surface);
    std::uint64_t gpuBytes() const;
    // Hands every surface of the grid back to the cache (least wanted).
    void parkAllLast() const;

    EngineSurfaceCache& cache() const { return *cache_; }
    std::int32_t mode() const { return mode_; }
    bool isTiled() const { return mode_ == Tiled; }
    const EngineSurfaceDesc& desc() const { return desc_; }
    std::int32_t width() const { return desc_.width; }
    std::int32_t height() const { return desc_.height; }
    NYLpp::PixelFormat format() const { return desc_.format; }
    const EngineGridLayout& layout() const { return layout_; }
    std::int32_t columns() const { return layout_.columns; }
    std::int32_t rows() const { return layout_.rows; }
    std::int32_t tileWidth() const { return layout_.tileWidth; }
    std::int32_t tileHeight() const { return layout_.tileHeight; }
    std::array<std::int32_t, 4> extent() const
    {
        return {layout_.columns, layout_.rows, layout_.tileWidth, layout_.tileHeight};
    }
    std::int32_t slotColumns() const { return slotColumns_; }
    std::int32_t slotRows() const { return slotRows_; }
    std::size_t slotCount() const { return slots_.size(); }
    EngineSurfaceRef& slot(std::size_t index) { return slots_[index]; }
    const EngineSurfaceRef& slot(std::size_t index) const { return slots_[index]; }

private:
    EngineSurfaceCache* cache_;
    std::int32_t mode_;
    EngineSurfaceDesc desc_;
    EngineGridLayout layout_;
    std::int32_t slotColumns_ = 0;
    std::int32_t slotRows_ = 0;
    boost::container::small_vector<EngineSurfaceRef, 16> slots_;
};

} // namespace Zdk::PaintEngine
