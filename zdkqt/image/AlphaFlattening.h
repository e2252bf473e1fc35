#pragma once
// Removes the alpha of a premultiplied surface by compositing it over an
// opaque colour, for renderers that take no transparency.
#include "zdkqt/Rgb.h"
#include "zdkqt/surfaces/Surface.h"

namespace Zdk {

// out = colour + (1 - alpha) x background, per channel. The result has the
// input's size and component type and one channel less. Handles the formats
// PF_LUMALPHA8, PF_RGBA8, PF_BGRA8 (bytes kept in memory order),
// PF_LUMALPHA16, PF_RGBA16, PF_LUMALPHA32F and PF_RGBA32F; two-channel
// formats composite over the mean of the background. Other formats, and any
// format over black, are converted without compositing.
Surfaces::Surface flattenAlphaOverColor(const Surfaces::Surface& input, const Rgb& background);

} // namespace Zdk
