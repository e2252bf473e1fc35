#pragma once
// Tangent-space normals from a height map that wraps at all four borders, as
// the UV tiles of a painted texture do.
#include "zdkqt/surfaces/Surface.h"

namespace Zdk {

enum class HeightDerivative : int {
    Sobel = 0,          // 3 x 3 Sobel operator
    OnePixelDifference = 1,
};

// The result is PF_RGBA32F: the unit normal (x, y, z) in [-1, 1] and 1. x grows
// as height falls to the right, y as it falls downward in image rows. Any
// input format is used as single-channel float. Scale multiplies both slopes.
Surfaces::Surface heightToNormalMap(const Surfaces::Surface& height, float scale, HeightDerivative derivative);

} // namespace Zdk
