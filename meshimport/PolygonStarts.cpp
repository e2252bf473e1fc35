#include "meshimport/PolygonStarts.h"

namespace Zdk {

PolygonStarts polygonStartsFromCornerCounts(std::span<const std::uint32_t> cornerCounts)
{
    PolygonStarts starts;
    starts.reserve(cornerCounts.size());
    for (const std::uint32_t corners : cornerCounts) {
        const std::uint32_t triangles = corners >= 3 ? corners - 2 : 1;
        starts.push_back(true);
        starts.insert(starts.end(), triangles - 1, false);
    }
    return starts;
}

} // namespace Zdk
