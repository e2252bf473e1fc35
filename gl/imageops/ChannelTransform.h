#pragma once
// Turning source textures into selected channels of a target: each transform
// samples its source, expands grey to RGB, optionally premultiplies, routes
// channels through a matrix and an offset, converts single channels between
// linear and sRGB encoding and writes only the channels of its mask.
#include "gl/nylpp/PixelFormat.h"
#include "gl/nylpp/ShaderInputs.h"

#include <array>
#include <list>
#include <string_view>

namespace Zdk::NYLpp {
class RenderPass;
class Texture;
class ThreadLocalStorage;
} // namespace Zdk::NYLpp

namespace Zdk {

struct ChannelTransform {
    const NYLpp::Texture* source = nullptr;
    std::array<float, 16> postMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
    std::array<float, 4> postOffset{};
    std::array<std::int32_t, 4> gammaModes{}; // -1 linear to sRGB, 0 unchanged, 1 sRGB to linear
    bool premultiply = false;
    bool expandGrey = false;
    std::int32_t writeMask = 15;
};

void drawChannelTransform(NYLpp::RenderPass& pass, const ChannelTransform& transform, const NYLpp::SamplerDesc& sampler);
// A new texture of 2^widthExponent x 2^heightExponent texels holding the
// transforms, or an empty texture for an empty list.
NYLpp::Texture packChannelTransforms(NYLpp::ThreadLocalStorage& storage, const std::list<ChannelTransform>& transforms,
                                     NYLpp::PixelFormat format, std::int32_t widthExponent,
                                     std::int32_t heightExponent, const NYLpp::SamplerDesc& sampler);

std::string_view channelTransformFragmentShader();

} // namespace Zdk
