#pragma once
// Integer rectangles of the renderer: x0, y0, x1, y1 with the far edges
// exclusive. The empty rectangle is the neutral element of the union.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace Zdk::KxRenderer {

using Rect = std::array<std::int32_t, 4>;

constexpr Rect emptyRect{INT_MAX, INT_MAX, INT_MIN, INT_MIN};

constexpr bool isEmpty(const Rect& r)
{
    return !(r[0] < r[2] && r[1] < r[3]);
}

constexpr Rect unite(const Rect& a, const Rect& b)
{
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

constexpr bool contains(const Rect& outer, const Rect& inner)
{
    return outer[0] <= inner[0] && outer[1] <= inner[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}

constexpr Rect rectFromSize(std::int32_t width, std::int32_t height)
{
    return {0, 0, width, height};
}

} // namespace Zdk::KxRenderer
