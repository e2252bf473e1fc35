#include "paintengine/renderers/EngineOutputPostProcess.h"

#include "paintengine/graph/EngineChannelKinds.h"
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/seams/EngineMeshCache.h"
#include "paintengine/mesh/EngineMeshRenders.h"
#include "paintengine/mesh/EnginePaddingSurfaces.h"
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/surfaces/EngineTileOutput.h"

#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"
#include "paintdata/DataDocuments.h"

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

constexpr std::string_view uvDstSwitch = "#define ZDK_SL_UVDST \n";
constexpr std::string_view premulSwitch = "#define ZDK_SL_ALPHAPREMUL \n";
constexpr std::string_view matteSwitch = "#define ZDK_SL_ALPHAMATTE \n";
constexpr std::string_view paddingZeroSwitch = "#define ZDK_SL_PADDINGZERO \n";
constexpr std::string_view paddingColorSwitch = "#define ZDK_SL_PADDINGCOLOR \n";
constexpr std::string_view uvSpaceSwitch = "#define ZDK_SL_ADVECTIONUVSPACE \n";
constexpr std::string_view maskOnlySwitch = "#define ZDK_SL_ADVECTIONMASK1 \n";
constexpr std::string_view advectionSwitch = "#define ZDK_SL_ADVECTION \n";
constexpr std::string_view clampedSwitch = "#define ZDK_SL_ADVECTIONCLAMPED \n";
constexpr std::string_view clamped1Switch = "#define ZDK_SL_ADVECTIONCLAMPED1 \n";
constexpr std::string_view flipGreenSwitch = "#define ZDK_SL_ONEMINUSG \n";
constexpr std::string_view sobelSwitch = "#define ZDK_SL_SOBEL \n";

// Indirection codes and the composite taps of the padding maps.
constexpr std::string_view paddingHelpers = R"(
bool zdkIsEdge(uvec2 c) { return (c.x & 0x8000u) != 0u; }
bool zdkIsInside(uvec2 c) { return c.x == 0u && c.y == 0x8000u; }
bool zdkIsOutside(uvec2 c) { return (c.x & 0x8000u) == 0u && (c.y & 0x8000u) == 0u; }
void zdkCompositeTaps(usampler2D comp, uvec2 code, vec4 size, out vec2 taps[4], out vec3 weights)
{
    uvec4 c = texelFetch(comp, ivec2(int(code.x & 0x7FFFu), int(code.y)), 0);
    for (int k = 0; k < 4; ++k)
        taps[k] = (vec2(float(c[k] & 0x1FFFu), float((c[k] >> 13) & 0x1FFFu)) + 0.5) * size.zw;
    uint wx = (c.x >> 26) + ((c.y >> 20) & 0x3C0u);
    uint wy = (c.y >> 30) + ((c.z >> 26) << 2);
    uint wz = c.w >> 26;
    weights = vec3(float(wx) / 1364.0 + 0.25, float(wy) * 2.0 / 765.0 + 1.0 / 3.0, float(wz) / 126.0 + 0.5);
}
const vec2 zdkNeighbours[8] = vec2[8](vec2(1.0, 0.0), vec2(-1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, -1.0),
                                      vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0));
)";

constexpr std::string_view postProcessBody = R"(
#if defined(ZDK_SL_PADDINGZERO) || defined(ZDK_SL_PADDINGCOLOR)
#define ZDK_SL_HASPADDING 1
#endif
#if defined(ZDK_SL_HASPADDING) || defined(ZDK_SL_ALPHAMATTE) || defined(ZDK_SL_ADVECTIONMASK1)
#define ZDK_SL_HASMASK 1
#endif
uniform vec4 ubackcolor;
uniform float uadvdist;
uniform vec4 usize;
uniform vec4 usrcroi;
uniform vec4 udst2srf;
uniform usampler2D upadrepeatcomp;
#if defined(ZDK_SL_ADVECTION)
ZDK_IN(vec2, vuv1, ZDK_LOC_UV1);
uniform usampler2D usrc1smp;
uvec2 zdkCode(vec2 uv) { return textureLod(usrc1smp, uv, 0.0).rg; }
bool zdkTapInside(vec2 p) { return p.x >= usrcroi.x && p.y >= usrcroi.y && p.x < usrcroi.z && p.y < usrcroi.w; }
#elif defined(ZDK_SL_ADVECTIONMASK1)
ZDK_IN(vec2, vuvdst, ZDK_LOC_UV4);
#endif
#if defined(ZDK_SL_ADVECTION) || defined(ZDK_SL_ADVECTIONMASK1)
vec4 zdkColorAt(vec2 uv) { return zdkSLFetchLayout0(uv); }
#ifdef ZDK_SL_HASMASK
float zdkMaskAt(vec2 uv) { return zdkSLFetchLayout2(uv).r; }
#endif
#endif
void main()
{
    vec4 color;
    float mask = 1.0;
#if defined(ZDK_SL_ADVECTION)
    uvec2 code = zdkCode(vuv1);
    vec2 suv = vuv1;
#ifndef ZDK_SL_ADVECTIONCLAMPED1
    if (zdkIsOutside(code)) {
        bool jump = true;
#ifdef ZDK_SL_ADVECTIONCLAMPED
        jump = distance(vec2(code), floor(vuv1 * usize.xy)) <= uadvdist;
#endif
        if (jump) {
            suv = (vec2(code) + 0.5) * usize.zw;
            code = zdkCode(suv);
        }
    }
#endif
    if (zdkIsEdge(code)) {
#ifdef ZDK_SL_ADVECTIONUVSPACE
        float best = 3.4028235e38;
        vec2 found = suv;
        for (int k = 0; k < 8; ++k) {
            vec2 n = suv + zdkNeighbours[k] * usize.zw;
            if (zdkIsInside(zdkCode(n))) {
                float d = distance(n, vuv1);
                if (d < best) {
                    best = d;
                    found = n;
                }
            }
        }
        suv = found;
        color = zdkColorAt(suv);
#else
        vec2 taps[4];
        vec3 w;
        zdkCompositeTaps(upadrepeatcomp, code, usize, taps, w);
        bool in0 = zdkTapInside(taps[0]), in1 = zdkTapInside(taps[1]);
        bool in2 = zdkTapInside(taps[2]), in3 = zdkTapInside(taps[3]);
        suv = taps[0];
        if (in0 || in1 || in2 || in3) {
            w.x = !in0 ? 0.0 : ((!in1 && !in2 && !in3) ? 1.0 : w.x);
            w.y = !in1 ? 0.0 : ((!in2 && !in3) ? 1.0 : w.y);
            w.z = !in2 ? 0.0 : (!in3 ? 1.0 : w.z);
            color = mix(mix(mix(zdkColorAt(taps[3]), zdkColorAt(taps[2]), w.z), zdkColorAt(taps[1]), w.y),
                        zdkColorAt(taps[0]), w.x);
        } else {
            vec2 found = vuv1;
            for (int k = 7; k >= 0; --k) {
                vec2 n = vuv1 + zdkNeighbours[k] * usize.zw;
                if (zdkIsInside(zdkCode(n)))
                    found = n;
            }
            suv = found;
            color = zdkColorAt(suv);
        }
#endif
    } else {
        color = zdkColorAt(suv);
    }
#ifdef ZDK_SL_HASMASK
    mask = zdkMaskAt(suv);
#endif
#elif defined(ZDK_SL_ADVECTIONMASK1)
    vec2 suv = udst2srf.xy * vuvdst + udst2srf.zw;
    mask = zdkMaskAt(suv);
    if (mask == 0.0) {
        color = vec4(0.0);
        const vec2 offsets[8] = vec2[8](vec2(-1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                        vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(0.0, -1.0), vec2(0.0, 1.0));
        for (int k = 0; k < 8; ++k) {
            vec2 n = suv + offsets[k] * usize.zw;
            if (zdkMaskAt(n) != 0.0) {
                mask = 1.0;
                color = zdkColorAt(n);
            }
        }
    } else {
        color = zdkColorAt(suv);
    }
#else
    color = zdkSLFetchSrc0();
#ifdef ZDK_SL_HASMASK
    mask = zdkSLFetchSrc2().r;
#endif
#endif
#ifdef ZDK_SL_ONEMINUSG
    color.g = 1.0 - color.g;
#endif
#ifdef ZDK_SL_PADDINGZERO
    color *= mask;
#endif
#ifdef ZDK_SL_PADDINGCOLOR
#ifdef ZDK_SL_RG
    color.rg = mix(ubackcolor.ra, color.rg, mask);
#else
    color = mix(ubackcolor, color, mask);
#endif
#endif
#if defined(ZDK_SL_ALPHAMATTE)
#ifdef ZDK_SL_RG
    color.r = mix(ubackcolor.r, color.r, max(color.g, 1.0 - mask));
#else
    color.rgb = mix(ubackcolor.rgb, color.rgb, max(color.a, 1.0 - mask));
#endif
#elif defined(ZDK_SL_ALPHAPREMUL)
#ifdef ZDK_SL_RG
    color = vec4(color.r * color.g, color.g, color.g, color.g);
#else
    color = vec4(color.rgb * color.a, color.a);
#endif
#endif
    ZDK_FRAGCOLOR = color;
}
)";

constexpr std::string_view heightToNormalBody = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);
uniform vec4 usize;
uniform sampler2D usrcsmp;
uniform usampler2D uadvsmp;
uniform usampler2D upadrepeatcomp;
float zdkHeight(vec4 c)
{
#if defined(ZDK_SL_RG)
    return c.r * c.g;
#elif defined(ZDK_SL_R)
    return c.r;
#else
    return (c.r + c.g + c.b) / 3.0 * c.a;
#endif
}
float zdkHeightAt(vec2 uv) { return zdkHeight(textureLod(usrcsmp, uv, 0.0)); }
float zdkNeighbourHeight(vec2 uv)
{
    uvec2 code = textureLod(uadvsmp, uv, 0.0).rg;
    if (zdkIsEdge(code)) {
        vec2 taps[4];
        vec3 w;
        zdkCompositeTaps(upadrepeatcomp, code, usize, taps, w);
        return mix(mix(mix(zdkHeightAt(taps[3]), zdkHeightAt(taps[2]), w.z), zdkHeightAt(taps[1]), w.y),
                   zdkHeightAt(taps[0]), w.x);
    }
    return zdkHeightAt(uv);
}
void main()
{
    if (!zdkIsInside(textureLod(uadvsmp, vuv0, 0.0).rg)) {
        ZDK_FRAGCOLOR = vec4(0.0);
        return;
    }
    vec2 d = usize.zw;
    float l = zdkNeighbourHeight(vuv0 + vec2(-d.x, 0.0));
    float t = zdkNeighbourHeight(vuv0 + vec2(0.0, d.y));
#ifdef ZDK_SL_SOBEL
    float r = zdkNeighbourHeight(vuv0 + vec2(d.x, 0.0));
    float b = zdkNeighbourHeight(vuv0 + vec2(0.0, -d.y));
    float lb = zdkNeighbourHeight(vuv0 + vec2(-d.x, -d.y));
    float lt = zdkNeighbourHeight(vuv0 + vec2(-d.x, d.y));
    float rt = zdkNeighbourHeight(vuv0 + vec2(d.x, d.y));
    float rb = zdkNeighbourHeight(vuv0 + vec2(d.x, -d.y));
    ZDK_FRAGCOLOR = vec4((2.0 * (l - r) + (lt - rt) + (lb - rb)) * 0.5 * usize.x,
                         (2.0 * (b - t) + (rb - rt) + (lb - lt)) * 0.5 * usize.y, 0.0, 1.0);
#else
    float c = zdkHeightAt(vuv0);
    ZDK_FRAGCOLOR = vec4(4.0 * (l - c) * usize.x, 4.0 * (c - t) * usize.y, 0.0, 1.0);
#endif
}
)";

struct PostSwitches {
    bool uv0, uv1, uv2, uvDst, rg, premul, matte, paddingZero, paddingColor, uvSpace, maskOnly, advection, clamped,
        clamped1, flipGreen;
};

ST::Pieces postProcessPieces(const PostSwitches& s, bool vertex)
{
    if (vertex) {
        ST::Pieces v{ST::vertexPreamble()};
        v.addIf(s.uv0, ST::uv[0]).addIf(s.uv1, ST::uv[1]).addIf(s.uv2, ST::uv[2]).addIf(s.uvDst, uvDstSwitch);
        v.add(ST::tileVertexBody());
        return v;
    }
    const bool perFragment = s.advection || s.maskOnly;
    const bool hasMask = s.paddingZero || s.paddingColor || s.matte || s.maskOnly;
    ST::Pieces f{ST::fragmentPreamble()};
    f.addIf(s.rg, ST::rg)
        .addIf(s.premul, premulSwitch)
        .addIf(s.matte, matteSwitch)
        .addIf(s.paddingZero, paddingZeroSwitch)
        .addIf(s.paddingColor, paddingColorSwitch)
        .addIf(s.uvSpace, uvSpaceSwitch)
        .addIf(s.maskOnly, maskOnlySwitch)
        .addIf(s.advection, advectionSwitch)
        .addIf(s.clamped, clampedSwitch)
        .addIf(s.clamped1, clamped1Switch)
        .addIf(s.flipGreen, flipGreenSwitch);
    if (perFragment) {
        f.add(ST::srcPerFrag[0]).addIf(hasMask, ST::srcPerFrag[2]).add(ST::perFragmentFetchBody());
    } else {
        f.add(ST::src[0]).addIf(hasMask, ST::src[2]).add(ST::sourceFetchBody());
    }
    f.add(paddingHelpers).add(postProcessBody);
    return f;
}

ST::Pieces heightToNormalPieces(std::uint32_t channels, bool sobel)
{
    ST::Pieces f{ST::fragmentPreamble()};
    f.addIf(channels == 2, ST::rg).addIf(channels == 1, ST::r).addIf(sobel, sobelSwitch).add(paddingHelpers).add(
        heightToNormalBody);
    return f;
}

void setVec4(NYLpp::ShaderInputs& inputs, std::string_view name, const std::array<float, 4>& v)
{
    inputs.uniform(name).setVec4(v.data());
}

const PaintData::DataMaterial* materialData(const EngineRenderContext& context)
{
    return context.material().data;
}

} // namespace

EngineOutputPostProcess::EngineOutputPostProcess(const EngineOutputRenderRequest& request,
                                                 EngineSurfaceGrid& destination, EngineSurfaceReaderBase& source,
                                                 const EngineOutputOptions& options, NYLpp::PixelLayout sourceLayout,
                                                 std::uint64_t channel, const EngineDirtyGrid* dirty)
    : context_(request.context), source_(&source), destination_(&destination), dirty_(dirty)
{
    EngineRenderContext& context = *context_;
    const bool userChannel = (channel & EngineDagNodeBase::userChannelBits) != 0;
    const bool normalChannel = channelValueKind(channel) == KindNormal && !userChannel;
    if (normalChannel || options.heightToNormal) {
        compositeOff_ = true;
        uvSpacePadding_ = true;
    } else {
        const auto* data = materialData(context);
        uvSpacePadding_ = !data || std::int32_t(data->paddingMode) == 0;
    }
    const bool elementsReady = context.meshCache() && context.meshCache()->elementDataReady();
    maskOnlyPadding_ = !request.notAllIncremental && options.dilation != 0 && (options.mode == 4 || options.mode == 5) &&
                       !elementsReady;
    const bool needMask = maskOnlyPadding_ || options.paddingMode == 1 || options.paddingMode == 2 || options.alphaMode == 2;
    advection_ = options.dilation != 0 && !maskOnlyPadding_;

    const PostSwitches switches{!advection_ && !maskOnlyPadding_,
                                advection_,
                                !advection_ && !maskOnlyPadding_ && needMask,
                                maskOnlyPadding_,
                                sourceLayout.componentCount != 4,
                                options.alphaMode == 1,
                                options.alphaMode == 2,
                                options.paddingMode == 2,
                                options.paddingMode == 1,
                                uvSpacePadding_,
                                maskOnlyPadding_,
                                advection_,
                                options.dilation >= 1,
                                options.dilation == 1,
                                options.flipGreen};
    const ST::Pieces vertex = postProcessPieces(switches, true);
    const ST::Pieces fragment = postProcessPieces(switches, false);
    pipeline_ = context.device().storage().createPipeline({vertex.source(), fragment.source()});

    if (needMask) {
        EngineSurfaceRef mask = uvMaskSurface(context);
        if (mask)
            mask_.emplace(std::move(mask));
    }
    if (advection_) {
        auto [indirection, composite] = paddingSurfaces(context);
        paddingIndirection_ = std::move(indirection);
        paddingComposite_ = std::move(composite);
        if (paddingIndirection_)
            indirection_.emplace(paddingIndirection_);
        if (options.dilation > 1)
            advectionDistance_ = float(options.dilation - 1);
    }
    if (options.alphaMode == 2 || options.paddingMode == 1)
        backColor_ = options.heightToNormal ? std::array<float, 4>{0.f, 0.f, 0.f, 0.f} : channelBackgroundColor(channel);
    const float w = float(destination.width()), h = float(destination.height());
    usize_ = {w, h, 1.f / w, 1.f / h};
}

EngineOutputPostProcess::~EngineOutputPostProcess()
{
    backColor_.reset();
    indirection_.reset();
    paddingIndirection_.reset();
    paddingComposite_.reset();
    mask_.reset();
    pipeline_.reset();
}

std::array<std::int32_t, 4> EngineOutputPostProcess::extent() const
{
    return source_->grid() ? source_->grid()->extent() : std::array<std::int32_t, 4>{0, 0, 0, 0};
}

void EngineOutputPostProcess::renderTile(std::int32_t x, std::int32_t y)
{
    EngineSurfaceGrid* grid = source_->grid();
    if (!grid)
        return;
    const EngineTileKey key{x, y, grid->tileWidth(), grid->tileHeight()};
    const bool perFragment = advection_ || maskOnlyPadding_;
    EngineTileInput source(*source_, perFragment ? EngineTileInput::BoundByCaller : 0u);
    if (dirty_ && dirty_->cell(x, y).isEmpty()) {
        source.moveToTile(key);
        source.finish();
        return;
    }
    EngineSurfaceReader indirectionReader(indirection_ ? &*indirection_ : nullptr);
    EngineSurfaceReader maskReader(mask_ ? &*mask_ : nullptr);
    EngineTileInput indirection(indirectionReader, EngineTileInput::WholeSurface);
    EngineTileInput mask(maskReader, perFragment ? EngineTileInput::BoundByCaller : 0u);
    const EngineRect region = dirty_ ? dirty_->cell(x, y) : EngineRect::ofSize(key.width, key.height);
    EngineGpuResources& resources = context_->device().resources();
    {
        EngineTileOutput output(resources, {destination_, key, region, EngineTileOutput::NoBlockLayout},
                                {&source, &indirection, &mask});
        if (output.surface()) {
            NYLpp::ShaderInputsHandle inputs(pipeline_);
            if (advection_ && !uvSpacePadding_) {
                std::array<float, 4> roi{1.f, 1.f, 0.f, 0.f};
                if (source.surface() && source.surface()->hasStorage()) {
                    const EngineRect b = key.toGlobal(source.surface()->bounds());
                    const EngineRect g = grid->isTiled() ? b : source.surface()->bounds();
                    roi = {float(g.x0) * usize_[2], float(g.y0) * usize_[3], float(g.x1) * usize_[2],
                           float(g.y1) * usize_[3]};
                }
                setVec4(*inputs, "usrcroi", roi);
            }
            if (paddingComposite_ && paddingComposite_->state() == EngineCachedSurface::TextureStorage)
                inputs->setTexture("upadrepeatcomp", paddingComposite_->texture(), 0, 0);
            else
                EngineTileInput::bindDefaultLayout(resources, *inputs, "upadrepeatcomp");
            if (perFragment) {
                bindSourceUv(resources, *inputs, 0, source, gridToTileUv(source));
                if (mask_)
                    bindSourceUv(resources, *inputs, 2, mask, gridToTileUv(mask));
                else
                    bindSourceUv(resources, *inputs, 2, mask, {1.f, 1.f, 0.f, 0.f});
                setVec4(*inputs, "usize", usize_);
            }
            if (maskOnlyPadding_)
                setVec4(*inputs, "udst2srf", output.uvTransform());
            if (backColor_)
                setVec4(*inputs, "ubackcolor", *backColor_);
            if (advectionDistance_)
                inputs->uniform("uadvdist").setFloat(*advectionDistance_);
            output.draw(*inputs);
        }
        output.finish();
    }
    source.finish();
    indirection.finish();
    mask.finish();
}

NYLpp::Texture heightToNormal(EngineRenderContext& context, const NYLpp::Texture& height)
{
    EngineGpuContext& device = context.device();
    auto [indirection, composite] = paddingSurfaces(context);
    const auto size = height.size();
    const NYLpp::PixelLayout layout = NYLpp::pixelFormatInfo(height.format());
    const NYLpp::PixelLayout outLayout{NYLpp::ComponentType::Float, std::uint8_t(layout.componentSize == 1 ? 2 : 4), 2};
    NYLpp::Texture normal(device.storage(), NYLpp::Texture2DDesc{size[0], size[1], 0,
                                                                 NYLpp::pixelFormatFromLayout(outLayout)});
    const auto* data = materialData(context);
    const bool sobel = !data || std::int32_t(data->height2NormalMethod) == 0;
    const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
    const ST::Pieces fragment = heightToNormalPieces(layout.componentCount, sobel);
    auto pipeline = device.storage().createPipeline({vertex.source(), fragment.source()});
    NYLpp::RenderPass pass(device.storage(), NYLpp::Attachment(normal));
    NYLpp::ShaderInputsHandle inputs(pipeline);
    const float w = float(size[0]), h = float(size[1]);
    setVec4(*inputs, "usize", {w, h, 1.f / w, 1.f / h});
    inputs->setTexture("usrcsmp", height, 0, 2);
    EngineSurfacePin pinIndirection(indirection.get());
    if (indirection && indirection->state() == EngineCachedSurface::TextureStorage)
        inputs->setTexture("uadvsmp", indirection->texture(), 0, 2);
    else
        inputs->setTexture("uadvsmp", device.resources().defaultLayoutTexture, 0, 0);
    if (composite && composite->state() == EngineCachedSurface::TextureStorage)
        inputs->setTexture("upadrepeatcomp", composite->texture(), 0, 0);
    else
        inputs->setTexture("upadrepeatcomp", device.resources().defaultLayoutTexture, 0, 0);
    NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
    return normal;
}

std::vector<EngineShaderText> postProcessProgramTexts()
{
    std::vector<EngineShaderText> texts;
    const PostSwitches variants[] = {
        {true, false, true, false, false, true, false, false, true, false, false, false, false, false, true},
        {true, false, true, false, true, false, true, true, false, false, false, false, false, false, false},
        {false, true, false, false, false, false, true, false, true, true, false, true, true, false, false},
        {false, true, false, false, true, false, false, true, false, false, false, true, true, true, false},
        {false, false, false, true, false, true, false, false, true, false, true, false, false, false, false},
    };
    for (const PostSwitches& v : variants) {
        texts.push_back({"post-process vertex", "vert", postProcessPieces(v, true).joined()});
        texts.push_back({"post-process fragment", "frag", postProcessPieces(v, false).joined()});
    }
    for (std::uint32_t channels : {1u, 2u, 4u}) {
        for (bool sobel : {false, true})
            texts.push_back({"height to normal", "frag", heightToNormalPieces(channels, sobel).joined()});
    }
    return texts;
}

} // namespace Zdk::PaintEngine
