#pragma once
// Stand-in for the mesh padding render of the stamp consumers (subsystem 18,
// folder paintengine/). It derives the indirection map from the tile's UV
// mask: texels a triangle covers are inside, every other texel points at the
// nearest covered texel. It marks no edge band, so the composite map it
// returns is a single zero texel and padding jumps straight to the nearest
// island texel. Subsystem 18's padding render, which blends across UV seams
// through the composite taps, replaces it.
#include "paintengine/renderers/EngineRenderContext.h"

#include "gl/nylpp/Texture.h"

#include <utility>

namespace Zdk::PaintEngine {

// (indirection: two 16-bit unsigned channels, composite: four 32-bit unsigned channels).
std::pair<NYLpp::Texture, NYLpp::Texture> renderMeshPadding(EngineRenderContext& context);

} // namespace Zdk::PaintEngine
