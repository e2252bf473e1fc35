#pragma once
// Per-tile dirty rectangles of a tiled surface: one tile-local rectangle per
// tile, row-major, the canonical empty rectangle where nothing is dirty.
#include "paintengine/graph/EngineRect.h"

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstdint>

namespace Zdk::PaintEngine {

class EngineDirtyGrid {
public:
    void assign(std::int32_t columns, std::int32_t rows, std::int32_t tileWidth, std::int32_t tileHeight);
    void clear();
    void setAllEmpty();
    void setAllFull();
    bool isEmpty() const;
    bool isFull() const;
    // The cell becomes the componentwise union of itself and the rectangle.
    void unionCell(std::int32_t x, std::int32_t y, const EngineRect& rect);
    void unionWith(const EngineDirtyGrid& other);
    // A whole-surface rectangle, split over the cells it covers.
    void addRect(const EngineRect& rect);
    // Tile-local for a key of the grid's tile size, else the union of every
    // non-empty cell in whole-surface pixels.
    EngineRect rectFor(const EngineTileKey& key) const;
    std::array<std::int32_t, 4> layout() const { return {columns_, rows_, tileWidth_, tileHeight_}; }

    std::int32_t columns() const { return columns_; }
    std::int32_t rows() const { return rows_; }
    std::int32_t tileWidth() const { return tileWidth_; }
    std::int32_t tileHeight() const { return tileHeight_; }
    bool hasCells() const { return !cells_.empty(); }
    EngineRect& cell(std::int32_t x, std::int32_t y) { return cells_[std::size_t(x + y * columns_)]; }
    const EngineRect& cell(std::int32_t x, std::int32_t y) const { return cells_[std::size_t(x + y * columns_)]; }
    EngineTileKey keyOf(std::int32_t x, std::int32_t y) const { return {x, y, tileWidth_, tileHeight_}; }

private:
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
    boost::container::small_vector<EngineRect, 16> cells_;
    std::int32_t tileWidth_ = 0;
    std::int32_t tileHeight_ = 0;
};

} // namespace Zdk::PaintEngine
