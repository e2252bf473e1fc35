#pragma once
// Rectangles of the paint engine and the key of one tile of a tiled surface.
// Pixel rectangles are signed and half open (x1, y1 exclusive); the canonical
// empty one has its minima at the largest and its maxima at the smallest
// 32-bit value, so that uniting with it changes nothing. Block rectangles
// count blocks of a block layout and are unsigned.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Zdk::PaintEngine {

struct EngineRect {
    std::int32_t x0 = std::numeric_limits<std::int32_t>::max();
    std::int32_t y0 = std::numeric_limits<std::int32_t>::max();
    std::int32_t x1 = std::numeric_limits<std::int32_t>::min();
    std::int32_t y1 = std::numeric_limits<std::int32_t>::min();

    static constexpr EngineRect empty() { return {}; }
    static constexpr EngineRect of(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
    {
        return {x0, y0, x1, y1};
    }
    static constexpr EngineRect ofSize(std::int32_t width, std::int32_t height) { return {0, 0, width, height}; }

    constexpr bool isEmpty() const { return x0 >= x1 || y0 >= y1; }
    constexpr std::int32_t width() const { return x1 - x0; }
    constexpr std::int32_t height() const { return y1 - y0; }
    constexpr std::int64_t area() const { return isEmpty() ? 0 : std::int64_t(width()) * height(); }

    // Smaller minima, larger maxima; an empty side adds nothing.
    constexpr EngineRect united(const EngineRect& other) const
    {
        if (other.isEmpty())
            return *this;
        if (isEmpty())
            return other;
        return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
    }
    // The plain componentwise union, whatever the sides hold (what dirty
    // cells accumulate: the canonical empty rectangle is its neutral value).
    constexpr EngineRect unitedRaw(const EngineRect& other) const
    {
        return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
    }
    // Larger minima, smaller maxima; the canonical empty rectangle when nothing is left.
    constexpr EngineRect intersected(const EngineRect& other) const
    {
        const EngineRect r{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                           std::min(y1, other.y1)};
        return r.isEmpty() ? empty() : r;
    }
    constexpr EngineRect translated(std::int32_t dx, std::int32_t dy) const
    {
        return isEmpty() ? *this : EngineRect{x0 + dx, y0 + dy, x1 + dx, y1 + dy};
    }
    constexpr bool contains(const EngineRect& inner) const
    {
        return inner.isEmpty() || (x0 <= inner.x0 && y0 <= inner.y0 && x1 >= inner.x1 && y1 >= inner.y1);
    }
    constexpr bool operator==(const EngineRect&) const = default;
};

struct EngineBlockRect {
    std::uint32_t x0 = 0xFFFFFFFFu;
    std::uint32_t y0 = 0xFFFFFFFFu;
    std::uint32_t x1 = 0;
    std::uint32_t y1 = 0;

    static constexpr EngineBlockRect empty() { return {}; }
    constexpr bool isEmpty() const { return !(x0 < x1 && y0 < y1); }
    constexpr std::uint32_t width() const { return isEmpty() ? 0 : x1 - x0; }
    constexpr std::uint32_t height() const { return isEmpty() ? 0 : y1 - y0; }
    // Scales both corners unless the rectangle is empty.
    constexpr EngineBlockRect scaled(std::uint32_t sx, std::uint32_t sy) const
    {
        return isEmpty() ? *this : EngineBlockRect{x0 * sx, y0 * sy, x1 * sx, y1 * sy};
    }
    constexpr bool operator==(const EngineBlockRect&) const = default;
};

// One tile of a tiled surface: column, row and the tile size; its origin in
// the whole surface is (x * width, y * height).
struct EngineTileKey {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    constexpr std::int32_t originX() const { return x * width; }
    constexpr std::int32_t originY() const { return y * height; }
    // The part of a whole-surface rectangle inside the tile, tile-local.
    constexpr EngineRect toTileLocal(const EngineRect& r) const
    {
        if (r.isEmpty())
            return EngineRect::empty();
        const std::int64_t ox = originX(), oy = originY();
        const auto clampX = [&](std::int64_t v) { return std::int32_t(std::clamp<std::int64_t>(v, 0, width)); };
        const auto clampY = [&](std::int64_t v) { return std::int32_t(std::clamp<std::int64_t>(v, 0, height)); };
        const EngineRect local{clampX(r.x0 - ox), clampY(r.y0 - oy), clampX(r.x1 - ox), clampY(r.y1 - oy)};
        return local.isEmpty() ? EngineRect::empty() : local;
    }
    // A tile-local rectangle in whole-surface pixels; an empty one stays as it is.
    constexpr EngineRect toGlobal(const EngineRect& r) const { return r.translated(originX(), originY()); }
    constexpr bool operator==(const EngineTileKey&) const = default;
};

} // namespace Zdk::PaintEngine
