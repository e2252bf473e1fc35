#pragma once
// Whether every pixel of a one-channel image holds one value; the import of
// packed material textures drops a channel that carries nothing this way.
#include "zdkqt/surfaces/Surface.h"

namespace Zdk {

// Side of the square tiles that large surfaces are split into.
inline constexpr std::uint32_t kFillTestTileSize = 512;

// False for three or more channels. Surfaces up to one tile are tested on the
// calling thread; larger ones in tiles on Qt's global thread pool while the
// caller waits. The value is clamped to [0, 1] for integer components,
// converted to half for half floats and compared as is for floats (NaN never
// matches). A surface without pixels is filled.
bool isFilledWith(const Surfaces::Surface& surface, float value);

// The test of one region on the calling thread (first `width` components of
// each row).
bool tileIsFilledWith(const Surfaces::Surface& region, float value);

} // namespace Zdk
