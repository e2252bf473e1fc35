#pragma once
// Which triangles of a mesh begin a polygon of the source file: one flag per
// face, the triangles of one polygon following one another. assimp keeps no
// such record, so the importer fills it beside the scene.
#include <cstdint>
#include <span>
#include <vector>

namespace Zdk {

using PolygonStarts = std::vector<bool>;

// The flags after triangulating faces of these corner counts in order: a face
// of n >= 3 corners becomes n - 2 triangles, smaller faces stay as they are.
PolygonStarts polygonStartsFromCornerCounts(std::span<const std::uint32_t> cornerCounts);

} // namespace Zdk
