#pragma once
// The push-pull fill of an output texture: texels the mesh does not cover,
// or that a layer left transparent, take colours pulled outward from the
// covered texels through a mip pyramid, so that sampling near UV seams sees
// plausible colours.
//   mode 1  coverage = the texture's own alpha (premultiplied first);
//   mode 2  coverage = the tile's UV mask;
//   mode 3  coverage = UV mask x own alpha.
#include "gl/nylpp/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zdk::PaintEngine {

class EngineGpuResources;
class EngineRenderContext;
struct EngineShaderText;

// A new texture of the source's size and format.
NYLpp::Texture pyramidFill(EngineRenderContext& context, std::int32_t mode, const NYLpp::Texture& source);
// One level of the recursion: a texture of `desc` from the colour `source`
// and the optional mask.
NYLpp::Texture pyramidFillLevel(EngineGpuResources& resources, const NYLpp::Texture2DDesc& desc,
                                const NYLpp::Texture& source, const NYLpp::Texture* mask);
void copyResampled(EngineGpuResources& resources, NYLpp::Texture& target, const NYLpp::Texture& source);

std::vector<EngineShaderText> pyramidFillProgramTexts();

} // namespace Zdk::PaintEngine
