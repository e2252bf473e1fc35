#pragma once
// Merges a base normal map, normals derived from a height map and a detail
// normal map into one encoded normal map with reoriented normal mapping.
#include "zdkqt/surfaces/Surface.h"

namespace Zdk {

// base: encoded normals (premultiplied alpha) whose green points down when
// flipBase is set; heightNormals: unit normals as heightToNormalMap makes them;
// detail: encoded normals with green pointing up. Any of them may be empty.
// The result is PF_RGBA32F, encoded into [0, 1] with green flipped when
// flipOutput is set. Inputs of different sizes are refused with an empty result.
Surfaces::Surface combineNormalMaps(const Surfaces::Surface& base, const Surfaces::Surface& heightNormals,
                                    const Surfaces::Surface& detail, bool flipBase, bool flipOutput);

} // namespace Zdk
