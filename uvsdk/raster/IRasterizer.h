#pragma once

#include "uvsdk/raster/BitGrid.h"

#include <vector>

namespace utilities::comgeo {

// Turns closed polygons in normalized coordinates ([0, 1] across the width
// and the height) into occupied cells.
template <typename Point>
class IRasterizer
{
public:
    virtual ~IRasterizer() = default;
    // Adds one closed polygon; the last point connects back to the first.
    virtual void rasterize(const std::vector<Point>& points) = 0;
    // Writes the raster into the window at `offset` of the target.
    virtual void copyTo(BitGrid& target, BitGrid::Offset offset) const = 0;
    virtual BitGrid toGrid() const = 0;
    virtual void reset() = 0;
};

} // namespace utilities::comgeo
