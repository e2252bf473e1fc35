#pragma once
// The two padding surfaces of a UV tile, found in the keyed grid cache or
// rendered once and kept there: the indirection map (per texel: inside a
// triangle, on an island's edge band, or outside with the edge texel to take
// the colour from) and the composite map (taps and weights of edge texels).
#include "paintengine/renderers/EngineRenderContext.h"

#include "gl/nylpp/Texture.h"

#include <utility>
#include <vector>

namespace Zdk::PaintEngine {

struct EngineShaderText;

namespace MeshRenderPadding {
struct MeshRenderPaddingRepeatIndirection {};
struct MeshRenderPaddingRepeatComposite {};
} // namespace MeshRenderPadding

std::pair<EngineSurfaceRef, EngineSurfaceRef> paddingSurfaces(EngineRenderContext& context);
bool hasPaddingSurfaces(EngineRenderContext& context);
// A copy of a texture of the tile's size whose texels outside the UV
// islands take the value of the texel the indirection map points them to.
NYLpp::Texture padFromIndirection(EngineRenderContext& context, const NYLpp::Texture& texture);
std::vector<EngineShaderText> paddingProgramTexts();

} // namespace Zdk::PaintEngine
