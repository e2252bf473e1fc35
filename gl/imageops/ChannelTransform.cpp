#include "gl/imageops/ChannelTransform.h"

#include "gl/compositors/FullscreenShaders.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <string>

namespace Zdk {

namespace {

constexpr std::string_view transformBody = R"(
#define LINEAR_TO_SRGB -1
#define GAMMA_PASSTHROUGH 0
#define SRGB_TO_LINEAR 1
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0)
ZDK_SAMPLER(src0)
uniform mat4 pre_a;
uniform vec4 pre_b;
uniform mat4 post_a;
uniform vec4 post_b;
uniform ivec4 gamma;
uniform bool apply_gamma;
uniform bool premult;

float sRGB2linearGrey(float x)
{
    return x <= 0.04045 ? x * 0.0773993808 : pow((x + 0.055) / 1.055, 2.4);
}

float linear2sRGBGrey(float x)
{
    return x <= 0.0031308 ? 12.92 * x : 1.055 * pow(x, 0.41666) - 0.055;
}

void main()
{
    vec4 colour = pre_a * ZDK_SAMPLE(src0, vuv0) + pre_b;
    if (premult)
        colour.rgb *= colour.a;
    colour = post_a * colour + post_b;
    if (apply_gamma) {
        for (int i = 0; i < 4; ++i) {
            if (gamma[i] != GAMMA_PASSTHROUGH)
                colour[i] = gamma[i] == LINEAR_TO_SRGB ? linear2sRGBGrey(colour[i]) : sRGB2linearGrey(colour[i]);
        }
    }
    ZDK_FRAGCOLOR = colour;
}
)";

} // namespace

std::string_view channelTransformFragmentShader()
{
    static const std::string text = std::string(KxRenderer::fragmentPreamble()) + std::string(transformBody);
    return text;
}

void drawChannelTransform(NYLpp::RenderPass& pass, const ChannelTransform& t, const NYLpp::SamplerDesc& sampler)
{
    NYLpp::ThreadLocalStorage& storage = *pass.storage();
    const KxRenderer::FragmentPieces fragment =
        KxRenderer::fragmentWithPreamble(NYLpp::SourcePiece::literal(transformBody));
    auto pipeline = storage.createPipeline(
        {NYLpp::SourcePiece::literal(KxRenderer::fullscreenVertexShader()), fragment.source()});
    NYLpp::ShaderInputsHandle inputs(pipeline);
    const std::uint32_t channels = NYLpp::pixelFormatInfo(t.source->format()).componentCount;
    std::array<float, 16> preA{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 4> preB{0, 0, 0, 0};
    if (t.expandGrey && channels == 2) {
        preA = {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    } else if (t.expandGrey && channels == 1) {
        preA = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        preB = {0, 0, 0, 1};
    }
    inputs->uniform("pre_b").setVec4(preB.data());
    inputs->uniform("pre_a").setMat4(preA.data());
    inputs->uniform("premult").setInt(t.premultiply ? 1 : 0);
    inputs->uniform("post_a").setMat4(t.postMatrix.data());
    inputs->uniform("post_b").setVec4(t.postOffset.data());
    const bool anyGamma = t.gammaModes[0] || t.gammaModes[1] || t.gammaModes[2] || t.gammaModes[3];
    inputs->uniform("apply_gamma").setInt(anyGamma ? 1 : 0);
    inputs->uniform("gamma").setIVec4(t.gammaModes.data());
    inputs->setTextureSampled("src0", *t.source, NYLpp::TextureView{}, sampler);
    const NYLpp::StateSetting mask[] = {NYLpp::StateSetting::of(NYLpp::StateKey::ColorMask, t.writeMask)};
    const NYLpp::StateOverride override(storage, mask);
    NYLpp::Draw::drawFullscreenTriangleWith(pass, *inputs, &override);
}

NYLpp::Texture packChannelTransforms(NYLpp::ThreadLocalStorage& storage, const std::list<ChannelTransform>& transforms,
                                     NYLpp::PixelFormat format, std::int32_t widthExponent,
                                     std::int32_t heightExponent, const NYLpp::SamplerDesc& sampler)
{
    if (transforms.empty())
        return {};
    NYLpp::Texture target(storage, NYLpp::Texture2DDesc{1u << (std::uint32_t(widthExponent) % 32),
                                                        1u << (std::uint32_t(heightExponent) % 32), 0, format});
    std::int32_t covered = 0;
    for (const auto& t : transforms)
        covered |= t.writeMask;
    const std::uint32_t channels = NYLpp::pixelFormatInfo(format).componentCount;
    const bool keep = (1 << channels) == covered + 1;
    std::optional<std::array<float, 4>> clear;
    if (!keep)
        clear = std::array<float, 4>{0, 0, 0, 1};
    NYLpp::RenderPass pass(storage, NYLpp::Attachment(target, clear));
    for (const auto& t : transforms)
        if (t.writeMask != 0 && t.source)
            drawChannelTransform(pass, t, sampler);
    return target;
}

} // namespace Zdk
