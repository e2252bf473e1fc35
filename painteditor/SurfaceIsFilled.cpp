#include "painteditor/SurfaceIsFilled.h"

#include "zdkqt/surfaces/HalfFloat.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zdk {
namespace {

using namespace Surfaces;

template <class T>
bool rowsEqual(const Surface& region, T target)
{
    for (std::uint32_t y = 0; y < region.height(); ++y) {
        const std::uint8_t* row = region.row(y);
        for (std::uint32_t x = 0; x < region.width(); ++x) {
            T component;
            std::memcpy(&component, row + std::size_t(x) * sizeof(T), sizeof(T));
            if (!(component == target))
                return false;
        }
    }
    return true;
}

std::uint32_t unitToInteger(float value, float scale)
{
    return std::uint32_t(std::clamp(value, 0.0f, 1.0f) * scale + 0.5f);
}

struct TileRect {
    std::uint32_t x, y, width, height;
};

// Qt 5's map functions name their result type this way.
struct TileTest {
    using result_type = bool;
    const Surface* surface;
    float value;
    bool operator()(const TileRect& tile) const
    {
        return tileIsFilledWith(surface->subView(tile.x, tile.y, tile.width, tile.height), value);
    }
};

void countDiffering(int& count, bool filled)
{
    if (!filled)
        ++count;
}

} // namespace

bool tileIsFilledWith(const Surface& region, float value)
{
    switch (pixelFormatComponentType(region.format())) {
    case PF_LUM8:
        return rowsEqual(region, std::uint8_t(unitToInteger(value, 255.0f)));
    case PF_LUM16:
        return rowsEqual(region, std::uint16_t(unitToInteger(value, 65535.0f)));
    case PF_LUM16F:
        return rowsEqual(region, floatToHalf(value));
    case PF_LUM32F:
        return rowsEqual(region, value);
    default:
        return false;
    }
}

bool isFilledWith(const Surface& surface, float value)
{
    if (pixelFormatChannelCount(surface.format()) >= 3)
        return false;
    if (surface.width() <= kFillTestTileSize && surface.height() <= kFillTestTileSize)
        return tileIsFilledWith(surface, value);

    std::vector<TileRect> tiles;
    for (std::uint32_t x = 0; x < surface.width(); x += kFillTestTileSize)
        for (std::uint32_t y = 0; y < surface.height(); y += kFillTestTileSize)
            tiles.push_back({x, y, std::min(kFillTestTileSize, surface.width() - x),
                             std::min(kFillTestTileSize, surface.height() - y)});

    // Tiles are views: no pixel is copied, and the caller's surface stays
    // alive because the caller waits here.
    const int differing = QtConcurrent::blockingMappedReduced<int>(tiles, TileTest{&surface, value}, countDiffering);
    return differing == 0;
}

} // namespace Zdk
