#include "paintengine/graph/EngineDirtyGrid.h"

#include <algorithm>

namespace Zdk::PaintEngine {

void EngineDirtyGrid::assign(std::int32_t columns, std::int32_t rows, std::int32_t tileWidth, std::int32_t tileHeight)
{
    cells_.clear();
    columns_ = columns;
    rows_ = rows;
    cells_.resize(std::size_t(std::max(columns, 0)) * std::size_t(std::max(rows, 0)), EngineRect::empty());
    tileWidth_ = tileWidth;
    tileHeight_ = tileHeight;
}

void EngineDirtyGrid::clear()
{
    cells_.clear();
    columns_ = rows_ = tileWidth_ = tileHeight_ = 0;
}

void EngineDirtyGrid::setAllEmpty()
{
    std::fill(cells_.begin(), cells_.end(), EngineRect::empty());
}

void EngineDirtyGrid::setAllFull()
{
    std::fill(cells_.begin(), cells_.end(), EngineRect::ofSize(tileWidth_, tileHeight_));
}

bool EngineDirtyGrid::isEmpty() const
{
    return std::all_of(cells_.begin(), cells_.end(), [](const EngineRect& r) { return r.isEmpty(); });
}

bool EngineDirtyGrid::isFull() const
{
    return std::all_of(cells_.begin(), cells_.end(), [&](const EngineRect& r) {
        return std::int64_t(r.x1) - r.x0 == tileWidth_ && std::int64_t(r.y1) - r.y0 == tileHeight_;
    });
}

void EngineDirtyGrid::unionCell(std::int32_t x, std::int32_t y, const EngineRect& rect)
{
    EngineRect& c = cell(x, y);
    c = c.unitedRaw(rect);
}

void EngineDirtyGrid::unionWith(const EngineDirtyGrid& other)
{
    const std::size_t n = std::min(cells_.size(), other.cells_.size());
    for (std::size_t i = 0; i < n; ++i)
        cells_[i] = cells_[i].unitedRaw(other.cells_[i]);
}

void EngineDirtyGrid::addRect(const EngineRect& rect)
{
    if (tileWidth_ <= 0 || tileHeight_ <= 0 || rect.isEmpty())
        return;
    const auto ceilDiv = [](std::int64_t v, std::int64_t size) { return (v + size - 1) / size; };
    const std::int64_t cx0 = std::max<std::int64_t>(0, rect.x0 / tileWidth_);
    const std::int64_t cy0 = std::max<std::int64_t>(0, rect.y0 / tileHeight_);
    const std::int64_t cx1 = std::min<std::int64_t>(columns_, ceilDiv(rect.x1, tileWidth_));
    const std::int64_t cy1 = std::min<std::int64_t>(rows_, ceilDiv(rect.y1, tileHeight_));
    for (std::int64_t y = cy0; y < cy1; ++y) {
        for (std::int64_t x = cx0; x < cx1; ++x) {
            const EngineRect local = keyOf(std::int32_t(x), std::int32_t(y)).toTileLocal(rect);
            unionCell(std::int32_t(x), std::int32_t(y), local);
        }
    }
}

EngineRect EngineDirtyGrid::rectFor(const EngineTileKey& key) const
{
    if (key.width == tileWidth_ && key.height == tileHeight_) {
        if (key.x < 0 || key.y < 0 || key.x >= columns_ || key.y >= rows_)
            return EngineRect::empty();
        return cell(key.x, key.y);
    }
    EngineRect result = EngineRect::empty();
    for (std::int32_t y = 0; y < rows_; ++y) {
        for (std::int32_t x = 0; x < columns_; ++x) {
            const EngineRect& c = cell(x, y);
            if (!c.isEmpty())
                result = result.united(keyOf(x, y).toGlobal(c));
        }
    }
    return result;
}

} // namespace Zdk::PaintEngine
