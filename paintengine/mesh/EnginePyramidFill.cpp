#include "paintengine/mesh/EnginePyramidFill.h"

#include "paintengine/mesh/EngineMeshRenders.h"
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"

#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

constexpr std::string_view uvMaskSwitch = "#define ZDK_SL_UVMASK \n";
constexpr std::string_view hasMaskSwitch = "#define ZDK_SL_HASMASK \n";
constexpr std::string_view premultiplySwitch = "#define ZDK_SL_PREMULTIPLY \n";
constexpr std::string_view combineSwitch = "#define ZDK_SL_COMBINE \n";

constexpr std::string_view maskPremultiplyBody = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);
uniform sampler2D usrcsmp;
uniform sampler2D ualphasmp;
void main()
{
    vec4 s = texelFetch(usrcsmp, ivec2(gl_FragCoord.xy), 0);
    float m = texelFetch(ualphasmp, ivec2(gl_FragCoord.xy), 0).r;
#if !defined(ZDK_SL_PREMULTIPLY) && !defined(ZDK_SL_COMBINE)
    ZDK_FRAGCOLOR = s * m;
#else
#ifdef ZDK_SL_RG
    float alpha = s.g;
#else
    float alpha = s.a;
#endif
#ifdef ZDK_SL_COMBINE
    float c = m * alpha;
#else
    float c = m;
#endif
#ifdef ZDK_SL_PREMULTIPLY
#ifdef ZDK_SL_RG
    ZDK_FRAGCOLOR = vec4(s.r * c, c, c, c);
#else
    ZDK_FRAGCOLOR = vec4(s.rgb * c, c);
#endif
#else
#ifdef ZDK_SL_RG
    ZDK_FRAGCOLOR = vec4(s.r, c, c, c);
#else
    ZDK_FRAGCOLOR = vec4(s.rgb, c);
#endif
#endif
#endif
}
)";

constexpr std::string_view meanBody = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);
uniform sampler2D usrcsmp;
uniform sampler2D umasksmp;
void main()
{
    vec4 s = texelFetch(usrcsmp, ivec2(0), 0);
#if defined(ZDK_SL_UVMASK)
    float divisor = texelFetch(umasksmp, ivec2(0), 0).r;
#elif defined(ZDK_SL_RG)
    float divisor = s.g;
#else
    float divisor = s.a;
#endif
    ZDK_FRAGCOLOR = s * (divisor == 0.0 ? 0.0 : 1.0 / divisor);
}
)";

constexpr std::string_view compositeBody = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);
uniform sampler2D usrcsmp;
uniform sampler2D udstsmp;
uniform sampler2D umsksmp;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 s = texelFetch(usrcsmp, p, 0);
#if defined(ZDK_SL_HASMASK)
    float opacity = texelFetch(umsksmp, p, 0).r;
#elif defined(ZDK_SL_RG)
    float opacity = s.g;
#else
    float opacity = s.a;
#endif
    ZDK_FRAGCOLOR = s + textureLod(udstsmp, vuv0, 0.0) * (1.0 - opacity);
}
)";

constexpr std::string_view resampleBody = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);
uniform sampler2D usrcsmp;
void main() { ZDK_FRAGCOLOR = textureLod(usrcsmp, vuv0, 0.0); }
)";

void fullscreen(EngineGpuResources& resources, NYLpp::Texture& target, const ST::Pieces& fragment,
                const std::function<void(NYLpp::ShaderInputs&)>& bind)
{
    NYLpp::ThreadLocalStorage& storage = resources.storage();
    const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
    auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
    NYLpp::RenderPass pass(storage, NYLpp::Attachment(target));
    NYLpp::ShaderInputsHandle inputs(pipeline);
    bind(*inputs);
    NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
}

std::uint32_t workingChannels(NYLpp::PixelFormat format)
{
    return NYLpp::pixelFormatInfo(format).componentCount == 4 ? 4u : 2u;
}

NYLpp::PixelFormat floatFormat(std::uint32_t channels, std::uint8_t bytes)
{
    return NYLpp::pixelFormatFromLayout({NYLpp::ComponentType::Float, bytes, std::uint8_t(channels)});
}

} // namespace

void copyResampled(EngineGpuResources& resources, NYLpp::Texture& target, const NYLpp::Texture& source)
{
    fullscreen(resources, target, ST::Pieces{ST::fragmentPreamble(), resampleBody},
               [&](NYLpp::ShaderInputs& inputs) { inputs.setTexture("usrcsmp", source, 1, 2); });
}

NYLpp::Texture pyramidFillLevel(EngineGpuResources& resources, const NYLpp::Texture2DDesc& desc,
                                const NYLpp::Texture& source, const NYLpp::Texture* mask)
{
    NYLpp::ThreadLocalStorage& storage = resources.storage();
    const auto size = source.size();
    const std::uint32_t channels = workingChannels(source.format());
    if (size[0] == 1 && size[1] == 1) {
        NYLpp::Texture result(storage, NYLpp::Texture2DDesc{desc.width, desc.height, 0, floatFormat(channels, 4)});
        ST::Pieces fragment{ST::fragmentPreamble()};
        fragment.addIf(channels == 2, ST::rg).addIf(mask != nullptr, uvMaskSwitch).add(meanBody);
        fullscreen(resources, result, fragment, [&](NYLpp::ShaderInputs& inputs) {
            inputs.setTexture("usrcsmp", source, 0, 0);
            inputs.setTexture("umasksmp", mask ? *mask : resources.defaultTexture, 0, 0);
        });
        return result;
    }
    const std::uint32_t w = std::max(1u, size[0] / 2), h = std::max(1u, size[1] / 2);
    NYLpp::Texture half(storage, NYLpp::Texture2DDesc{w, h, 0, source.format()});
    copyResampled(resources, half, source);
    std::optional<NYLpp::Texture> halfMask;
    if (mask) {
        halfMask.emplace(storage, NYLpp::Texture2DDesc{w, h, 0, 43});
        copyResampled(resources, *halfMask, *mask);
    }
    NYLpp::Texture below = pyramidFillLevel(resources, half.desc2D(), half, halfMask ? &*halfMask : nullptr);
    NYLpp::Texture result(storage, NYLpp::Texture2DDesc{desc.width, desc.height, 0, desc.format});
    ST::Pieces fragment{ST::fragmentPreamble()};
    fragment.addIf(channels == 2, ST::rg).addIf(mask != nullptr, hasMaskSwitch).add(compositeBody);
    fullscreen(resources, result, fragment, [&](NYLpp::ShaderInputs& inputs) {
        inputs.setTexture("usrcsmp", source, 0, 0);
        inputs.setTexture("udstsmp", below, 1, 2);
        inputs.setTexture("umsksmp", mask ? *mask : resources.defaultTexture, 0, 0);
    });
    return result;
}

NYLpp::Texture pyramidFill(EngineRenderContext& context, std::int32_t mode, const NYLpp::Texture& source)
{
    EngineGpuResources& resources = context.device().resources();
    NYLpp::ThreadLocalStorage& storage = resources.storage();
    const NYLpp::PixelLayout layout = NYLpp::pixelFormatInfo(source.format());
    const std::uint32_t channels = workingChannels(source.format());
    const bool wide = layout.componentSize == 4 || (layout.componentSize == 2 && layout.componentType == NYLpp::ComponentType::UNorm);
    const NYLpp::PixelFormat working = floatFormat(channels, wide ? 4 : 2);
    const auto size = source.size();
    NYLpp::Texture premultiplied;
    EngineSurfaceRef uvMask;
    if (mode == 1) {
        premultiplied = resources.premultiplied(source, working);
    } else {
        uvMask = uvMaskSurface(context);
        uvMask->acquire();
        premultiplied = NYLpp::Texture(storage, NYLpp::Texture2DDesc{size[0], size[1], 0, working});
        ST::Pieces fragment{ST::fragmentPreamble()};
        fragment.addIf(mode == 3 && channels == 2, ST::rg)
            .addIf(mode == 3, premultiplySwitch)
            .addIf(mode == 3, combineSwitch)
            .add(maskPremultiplyBody);
        fullscreen(resources, premultiplied, fragment, [&](NYLpp::ShaderInputs& inputs) {
            inputs.setTexture("usrcsmp", source, 0, 0);
            inputs.setTexture("ualphasmp", uvMask->texture(), 0, 0);
        });
        if (mode != 2) {
            uvMask->release();
            uvMask.reset();
        }
    }
    struct ReleaseMask {
        EngineSurfaceRef& mask;
        ~ReleaseMask()
        {
            if (mask)
                mask->release();
        }
    } releaseMask{uvMask};
    return pyramidFillLevel(resources, source.desc2D(), premultiplied, uvMask ? &uvMask->texture() : nullptr);
}

std::vector<EngineShaderText> pyramidFillProgramTexts()
{
    std::vector<EngineShaderText> texts;
    for (bool rg : {false, true}) {
        for (bool masked : {false, true}) {
            texts.push_back({"pyramid mean", "frag",
                             ST::Pieces{ST::fragmentPreamble(), rg ? ST::rg : ST::none, masked ? uvMaskSwitch : ST::none,
                                        meanBody}
                                 .joined()});
            texts.push_back({"pyramid composite", "frag",
                             ST::Pieces{ST::fragmentPreamble(), rg ? ST::rg : ST::none,
                                        masked ? hasMaskSwitch : ST::none, compositeBody}
                                 .joined()});
        }
        texts.push_back({"pyramid premultiply", "frag",
                         ST::Pieces{ST::fragmentPreamble(), rg ? ST::rg : ST::none, premultiplySwitch, combineSwitch,
                                    maskPremultiplyBody}
                             .joined()});
    }
    texts.push_back({"pyramid mask multiply", "frag", ST::Pieces{ST::fragmentPreamble(), maskPremultiplyBody}.joined()});
    texts.push_back({"pyramid resample", "frag", ST::Pieces{ST::fragmentPreamble(), resampleBody}.joined()});
    return texts;
}

} // namespace Zdk::PaintEngine
