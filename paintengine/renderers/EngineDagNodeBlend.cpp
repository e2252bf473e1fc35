#include "paintengine/renderers/EngineDagNodeBlend.h"

#include "paintengine/renderers/EngineUVTileJob.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/surfaces/EngineTileOutput.h"

#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/ShaderInputs.h"

#include <algorithm>

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

enum Mode : std::int32_t {
    Disable = 0, Replace = 1, Normal = 2, Darken = 3, Multiply = 4, ColorBurn = 5, LinearBurn = 6, Lighten = 7,
    Screen = 8, ColorDodge = 9, LinearDodge = 10, Overlay = 11, SoftLight = 12, HardLight = 13, VividLight = 14,
    LinearLight = 15, PinLight = 16, Difference = 17, Exclusion = 18, Tint = 19, Saturation = 20, Color = 21,
    Value = 22, Divide = 23, InverseDivide = 24, Passthru = 25, NMCombine = 26, NMOriented = 27,
    NMInverseOriented = 28, Subtract = 29, InverseSubtract = 30, AddSub = 31,
};

constexpr std::string_view equations[32] = {
    "#define ZDK_BLENDEQ result = mix(dst, src, opa);\n",
    "#define ZDK_BLENDEQ result = mix(dst, src, opa);\n",
    "#define ZDK_BLENDEQ s\n",
    "#define ZDK_BLENDEQ min(s, d)\n",
    "#define ZDK_BLENDEQ s * d\n",
    "#define ZDK_BLENDEQ zdkBurn(s, d)\n",
    "#define ZDK_BLENDEQ s + d - 1.0\n",
    "#define ZDK_BLENDEQ max(s, d)\n",
    "#define ZDK_BLENDEQ 1.0 - (1.0 - s) * (1.0 - d)\n",
    "#define ZDK_BLENDEQ zdkDodge(s, d)\n",
    "#define ZDK_BLENDEQ s + d\n",
    "#define ZDK_BLENDEQ zdkOverlay(s, d)\n",
    "#define ZDK_BLENDEQ zdkSoftLight(s, d)\n",
    "#define ZDK_BLENDEQ zdkHardLight(s, d)\n",
    "#define ZDK_BLENDEQ zdkVividLight(s, d)\n",
    "#define ZDK_BLENDEQ zdkLinearLight(s, d)\n",
    "#define ZDK_BLENDEQ zdkPinLight(s, d)\n",
    "#define ZDK_BLENDEQ abs(d - s)\n",
    "#define ZDK_BLENDEQ 0.5 - 2.0 * (s - 0.5) * (d - 0.5)\n",
    "#define ZDK_BLENDEQ zdkHsv2Rgb(vec3(zdkRgb2Hsv(s).x, zdkRgb2Hsv(d).yz))\n",
    "#define ZDK_BLENDEQ zdkSaturation(d, s)\n",
    "#define ZDK_BLENDEQ zdkHsv2Rgb(vec3(zdkRgb2Hsv(s).xy, zdkRgb2Hsv(d).z))\n",
    "#define ZDK_BLENDEQ zdkHsv2Rgb(vec3(zdkRgb2Hsv(d).xy, zdkRgb2Hsv(s).z))\n",
    "#define ZDK_BLENDEQ zdkDivide(s, d)\n",
    "#define ZDK_BLENDEQ zdkDivide(d, s)\n",
    "#define ZDK_BLENDEQ result = mix(dst, src, opa);\n",
    "#define ZDK_BLENDEQ result = zdkNormalBlend(dst, src, opa, 0);\n",
    "#define ZDK_BLENDEQ result = zdkNormalBlend(dst, src, opa, 1);\n",
    "#define ZDK_BLENDEQ result = zdkNormalBlend(dst, src, opa, 2);\n",
    "#define ZDK_BLENDEQ d - s\n",
    "#define ZDK_BLENDEQ s - d\n",
    "#define ZDK_BLENDEQ 2.0 * s + d - 1.0\n",
};

bool noAlphaBlend(std::int32_t m)
{
    return m == Disable || m == Replace || m == Passthru || m == NMCombine || m == NMOriented || m == NMInverseOriented;
}
bool needsHsv(std::int32_t m) { return m >= Tint && m <= Value; }
bool needsNormalMaps(std::int32_t m) { return m >= NMCombine && m <= NMInverseOriented; }

// Per-channel terms, for single values and colours.
constexpr std::string_view termHelpers = R"(
#define ZDK_PERCHANNEL2(name) vec3 name(vec3 s, vec3 d) { return vec3(name(s.r, d.r), name(s.g, d.g), name(s.b, d.b)); }
float zdkBurn(float s, float d) { return s == 0.0 ? 0.0 : max(1.0 - (1.0 - d) / s, 0.0); }
ZDK_PERCHANNEL2(zdkBurn)
float zdkDodge(float s, float d) { return s == 1.0 ? 1.0 : min(d / (1.0 - s), 1.0); }
ZDK_PERCHANNEL2(zdkDodge)
float zdkOverlay(float s, float d) { return d < 0.5 ? 2.0 * d * s : 1.0 - 2.0 * (1.0 - d) * (1.0 - s); }
ZDK_PERCHANNEL2(zdkOverlay)
float zdkSoftLight(float s, float d)
{
    return s < 0.5 ? 2.0 * d * s + d * d * (1.0 - 2.0 * s) : sqrt(d) * (2.0 * s - 1.0) + 2.0 * d * (1.0 - s);
}
ZDK_PERCHANNEL2(zdkSoftLight)
float zdkHardLight(float s, float d) { return s < 0.5 ? 2.0 * d * s : 1.0 - 2.0 * (1.0 - d) * (1.0 - s); }
ZDK_PERCHANNEL2(zdkHardLight)
float zdkVividLight(float s, float d) { return s < 0.5 ? zdkBurn(2.0 * s, d) : zdkDodge(2.0 * s - 1.0, d); }
ZDK_PERCHANNEL2(zdkVividLight)
float zdkLinearLight(float s, float d) { return s < 0.5 ? max(d + 2.0 * s - 1.0, 0.0) : min(d + 2.0 * (s - 0.5), 1.0); }
ZDK_PERCHANNEL2(zdkLinearLight)
float zdkPinLight(float s, float d) { return s < 0.5 ? min(d, 2.0 * s) : max(d, 2.0 * (s - 0.5)); }
ZDK_PERCHANNEL2(zdkPinLight)
float zdkDivide(float s, float d) { return s != 0.0 ? min(d / s, 1.0) : 1.0; }
ZDK_PERCHANNEL2(zdkDivide)
)";

constexpr std::string_view hsvColor = R"(
vec3 zdkRgb2Hsv(vec3 c)
{
    c = clamp(c, 0.0, 1.0);
    vec4 c1 = c.r <= min(c.g, c.b) ? vec4(c.g, c.b, c.r, 3.0)
                                   : (c.g <= min(c.r, c.b) ? vec4(c.b, c.r, c.g, 5.0) : vec4(c.r, c.g, c.b, 1.0));
    const float eps = 0.000244140625;
    float v = max(c.r, max(c.g, c.b));
    float diff = v - c1.b;
    return vec3((c1.a - (3.0 * eps + c1.r - c1.g) / (eps + diff)) / 6.0, diff / (eps + v), v);
}
vec3 zdkHsv2Rgb(vec3 hsv)
{
    float h = fract(hsv.x);
    vec3 w = clamp(abs(h - vec3(0.5, 2.0 / 6.0, 4.0 / 6.0)) * vec3(6.0, -6.0, -6.0) + vec3(-1.0, 2.0, 2.0), 0.0, 1.0);
    float q = hsv.z;
    float p = q * (1.0 - hsv.y);
    return mix(vec3(p), vec3(q), w);
}
vec3 zdkSaturation(vec3 d, vec3 s) { return zdkHsv2Rgb(vec3(zdkRgb2Hsv(d).x, zdkRgb2Hsv(s).y, zdkRgb2Hsv(d).z)); }
)";

constexpr std::string_view hsvGrey = R"(
vec3 zdkRgb2Hsv(float v) { return vec3(0.0, 0.0, v); }
float zdkHsv2Rgb(vec3 v) { return v.z; }
float zdkSaturation(float d, float s) { return d; }
)";

constexpr std::string_view normalMapsColor = R"(
vec3 zdkUnpack(vec3 v) { return v * 2.0 - 1.0; }
vec3 zdkPack(vec3 v) { return v * 0.5 + 0.5; }
vec3 zdkSafeNormalize(vec3 v) { float l = length(v); return l > 0.0 ? v / l : vec3(0.0, 0.0, 1.0); }
vec3 zdkFadeFlat(vec3 n, float a)
{
    if (a < 1.0 && n.z < 1.0) {
        float phi = a * acos(clamp(n.z, -1.0, 1.0));
        n.xy *= sin(phi) / sqrt(1.0 - n.z * n.z);
        n.z = cos(phi);
    }
    return n;
}
vec3 zdkDecode(vec4 v)
{
    vec3 xyz = zdkUnpack(v.xyz);
    if (xyz * v.w == vec3(0.0))
        return vec3(0.0, 0.0, 1.0);
    return zdkFadeFlat(normalize(xyz), v.w);
}
vec3 zdkCombine(vec3 d, vec3 s) { return zdkSafeNormalize(vec3(d.xy + s.xy, d.z * s.z)); }
vec3 zdkOriented(vec3 d, vec3 s)
{
    d.z += 1.0;
    s.xy = -s.xy;
    return zdkSafeNormalize(d * dot(d, s) - s * d.z);
}
vec4 zdkNormalBlend(vec4 dst, vec4 src, float opa, int kind)
{
    vec3 d = zdkDecode(dst);
    vec3 s = zdkDecode(vec4(src.xyz, src.w * opa));
    vec3 n = kind == 0 ? zdkCombine(d, s) : (kind == 1 ? zdkOriented(d, s) : zdkOriented(s, d));
    return vec4(zdkPack(n), dst.a + src.a * opa <= 0.0 ? 0.0 : 1.0);
}
)";

constexpr std::string_view normalMapsGrey = R"(
vec4 zdkNormalBlend(vec4 dst, vec4 src, float opa, int kind) { return mix(dst, src, opa); }
)";

constexpr std::string_view noAlphaBlendSwitch = "#define ZDK_SL_NOALPHABLEND \n";
constexpr std::string_view sourceAlpha1Switch = "#define ZDK_SL_SRCALPHA1 \n";
constexpr std::string_view maskRgSwitch = "#define ZDK_SL_MASKRG \n";
constexpr std::string_view maskSrgbSwitch = "#define ZDK_SL_MASKSRGB2LINEAR \n";
constexpr std::string_view saturateSwitch = "#define ZDK_SL_SATURATEBLEND \n";

constexpr std::string_view blendBody = R"(
uniform float uopacity;
uniform float umskmatte;
#ifdef ZDK_SL_SATURATEBLEND
#define zdkPost(x) clamp(x, 0.0, 1.0)
#else
#define zdkPost(x) (x)
#endif
void main()
{
    vec4 src = zdkSLFetchSrc1();
    vec4 dst = zdkSLFetchSrc0();
    float opa = uopacity;
#ifdef ZDK_SL_SRC2
    vec4 mk = zdkSLFetchSrc2();
    float m = mk.r;
#ifdef ZDK_SL_MASKRG
    m = mix(umskmatte, m, mk.g);
#endif
#ifdef ZDK_SL_MASKSRGB2LINEAR
    m = m <= 0.04045 ? m * 0.0773993808 : pow((m + 0.055) * 0.9478673, 2.4);
#endif
    opa *= m;
#endif
#ifdef ZDK_SL_SRCALPHA1
#if defined(ZDK_SL_R) || defined(ZDK_SL_RG)
    src.g = 1.0;
#else
    src.a = 1.0;
#endif
#endif
    vec4 result = vec4(0.0);
#ifdef ZDK_SL_NOALPHABLEND
#if defined(ZDK_SL_R) && !defined(ZDK_SL_SRCALPHA1)
    src.r *= src.g;
#endif
    ZDK_BLENDEQ
#elif defined(ZDK_SL_R)
    float srca = src.g * opa;
    float s = src.r;
    float d = dst.r;
    result = vec4(mix(d, zdkPost(ZDK_BLENDEQ), srca));
#elif defined(ZDK_SL_RG)
    float srca = src.g * opa;
    float dsta = dst.g;
    float resa = srca + (1.0 - srca) * dsta;
    float s = src.r;
    float d = dst.r;
    if (resa != 0.0)
        result = vec4((zdkPost(ZDK_BLENDEQ) * srca * dsta + d * (resa - srca) + s * (resa - dsta)) / resa, resa, 0.0, 0.0);
#else
    float srca = src.a * opa;
    float dsta = dst.a;
    float resa = srca + (1.0 - srca) * dsta;
    vec3 s = src.rgb;
    vec3 d = dst.rgb;
    if (resa != 0.0)
        result = vec4((zdkPost(ZDK_BLENDEQ) * srca * dsta + d * (resa - srca) + s * (resa - dsta)) / resa, resa);
#endif
    ZDK_FRAGCOLOR = result;
}
)";

ST::Pieces blendFragmentPieces(const EngineBlendProgramSwitches& sw, std::string_view sourceSwitches)
{
    const bool colour = sw.targetChannels == 4;
    ST::Pieces f{ST::fragmentPreamble()};
    f.add(termHelpers);
    f.add(needsHsv(sw.modeIndex) ? (colour ? hsvColor : hsvGrey) : ST::none);
    f.add(needsNormalMaps(sw.modeIndex) ? (colour ? normalMapsColor : normalMapsGrey) : ST::none);
    f.addIf(sw.targetChannels == 2, ST::rg)
        .addIf(sw.targetChannels == 1, ST::r)
        .addIf(noAlphaBlend(sw.modeIndex), noAlphaBlendSwitch)
        .addIf(sw.sourceAlphaOne, sourceAlpha1Switch)
        .add(sourceSwitches.empty() ? ST::none : sourceSwitches)
        .add(ST::sourceFetchBody())
        .addIf(sw.maskCoverage, maskRgSwitch)
        .addIf(sw.maskSrgb, maskSrgbSwitch)
        .addIf(sw.saturate, saturateSwitch)
        .add(equations[std::size_t(std::clamp(sw.modeIndex, 0, 31))])
        .add(blendBody);
    return f;
}

std::string_view switchesOf(bool s0, bool s1, bool s2)
{
    static constexpr std::string_view texts[8] = {
        "",
        "#define ZDK_SL_SRC0 1 \n",
        "#define ZDK_SL_SRC1 1 \n",
        "#define ZDK_SL_SRC1 1 \n #define ZDK_SL_SRC0 1 \n",
        "#define ZDK_SL_SRC2 1 \n",
        "#define ZDK_SL_SRC2 1 \n#define ZDK_SL_SRC0 1 \n",
        "#define ZDK_SL_SRC2 1 \n #define ZDK_SL_SRC1 1 \n",
        "#define ZDK_SL_SRC2 1 \n #define ZDK_SL_SRC1 1 \n #define ZDK_SL_SRC0 1 \n",
    };
    return texts[(s0 ? 1 : 0) | (s1 ? 2 : 0) | (s2 ? 4 : 0)];
}

// Adopts state k for a tile: 1 always, 2 only while the state is 0.
bool adoptState(EngineDagNodeUVTile& tile, std::int32_t k)
{
    if (k == 1 || (k == 2 && tile.forwardMode == 0)) {
        tile.forwardMode = k;
        return true;
    }
    return false;
}

} // namespace

std::uint32_t EngineDagNodeBlend::tileFlags() const
{
    if (blending_.mode != Normal)
        return 4;
    if (blending_.opacity != 1.f)
        return 12;
    const EngineDagNodeInput* mask = inputIfAny(2);
    return mask && mask->sourceNode() ? 12 : 13;
}

std::int32_t EngineDagNodeBlend::foregroundZeroRule() const
{
    const std::int32_t m = blending_.mode;
    if (channel() != 0 || inputChannelClasses()[1] != 2 || m == Lighten || m == LinearDodge || m == Difference ||
        m == Subtract)
        return 2;
    if (channelClass() == 2 && m == Multiply)
        return 1;
    return 0;
}

std::int32_t EngineDagNodeBlend::backgroundZeroRule() const
{
    const std::int32_t m = blending_.mode;
    const bool bgSingle = channel() == 0 && inputChannelClasses()[0] == 2;
    if (blending_.opacity == 1.f && (!bgSingle || m == Lighten || m == LinearDodge || m == InverseSubtract))
        return 3;
    if (bgSingle && channelClass() == 2 && m == Multiply)
        return 1;
    return 0;
}

void EngineDagNodeBlend::solveTile(EngineDagNodeUVTile& tile)
{
    const std::int32_t m = blending_.mode;
    const float opacity = blending_.opacity;
    const bool masked = isMasked();
    const bool bgSingle = channel() == 0 && inputChannelClasses()[0] == 2;
    const bool fgSingle = channel() == 0 && inputChannelClasses()[1] == 2;
    const bool fgMatches = !masked && inputChannelClasses()[1] == channelClass();
    std::int32_t b = 0;
    tile.forwardMode = 0;
    if (m == Disable || opacity == 0.f) {
        tile.forwardMode = 1;
        b = 2;
    } else if (opacity == 1.f && (m == Replace || m == Passthru || (m == Normal && fgSingle))) {
        b = 3;
        if (fgMatches) {
            tile.forwardMode = 1;
        } else if (masked) {
            tile.forwardMode = tile.inputState(2);
            b = 2;
        }
    } else {
        b = 0;
        if (masked) {
            tile.forwardMode = tile.inputState(2);
            b = 2;
        }
    }
    if (tile.forwardMode != 1) {
        if (channel() != 0 || inputChannelClasses()[1] != 2 || m == Lighten || m == LinearDodge ||
            m == Difference || m == Subtract) {
            b = 2;
            adoptState(tile, tile.inputState(1));
        } else if (channelClass() == 2 && m == Multiply) {
            b = 1;
            adoptState(tile, tile.inputState(1));
        }
    }
    if (tile.forwardMode != 1) {
        const std::int32_t background = tile.inputState(0);
        if (opacity != 1.f) {
            if (bgSingle && channelClass() == 2 && m == Multiply && adoptState(tile, background))
                b = 1;
        } else if ((!bgSingle || m == Lighten || m == LinearDodge || m == InverseSubtract) && fgMatches) {
            if (adoptState(tile, background))
                b = 3;
        } else if (bgSingle && channelClass() == 2 && m == Multiply) {
            if (adoptState(tile, background))
                b = 1;
        }
    }
    if (tile.forwardMode != 0) {
        if (b == 1)
            tile.forward.reset(SolvedPtr::Empty);
        else
            tile.forward = tile.input(b == 3 ? 1 : 0);
    }
}

void EngineDagNodeBlend::createTileRenderer(EngineRenderRequest& request)
{
    const EngineTileRendererSetup setup(request);
    setup.adopt(std::make_unique<TileRendererBase>(setup, *this));
}

EngineDagNodeBlend::TileRendererBase::TileRendererBase(const EngineTileRendererSetup& setup, EngineDagNodeBlend& node)
    : EngineTileRendererTernaryBase(setup), node_(&node)
{
    foregroundZeroRule_ = node.foregroundZeroRule();
    backgroundZeroRule_ = node.backgroundZeroRule();
    modeIndex_ = std::int32_t(std::min<std::uint32_t>(std::uint32_t(node.blending().mode), 31u));
    // Inputs are judged by their grids: an input rendered in this pass has
    // its grid (with its format) before its tiles are drawn.
    const bool maskSurface = mask_.grid() != nullptr;
    if (maskSurface) {
        if (NYLpp::pixelFormatInfo(mask_.grid()->format()).componentCount == 2) {
            maskCoverage_ = true;
            matteValue_ = node.maskMatte();
        }
    } else if (node.maskMatte() == 0.f && node.isMasked()) {
        modeIndex_ = 0;
    }
    bool sourceAlphaOne = false;
    if (foreground_.grid())
        sourceAlphaOne = NYLpp::pixelFormatInfo(foreground_.grid()->format()).componentCount % 2 == 1;
    else
        sourceAlphaOne = node.inputChannelClasses()[1] == 2;
    const NYLpp::PixelLayout target = setup.layout;
    EngineBlendProgramSwitches sw;
    sw.modeIndex = modeIndex_;
    sw.targetChannels = target.componentCount;
    sw.sourceAlphaOne = sourceAlphaOne;
    sw.maskCoverage = maskCoverage_;
    sw.maskSrgb = maskSurface && node.blending().maskSrgb == 1;
    sw.saturate = target.componentType != NYLpp::ComponentType::Float;
    pipeline_ = createPipeline(blendFragmentPieces(sw, sourceSwitches()), false);
    opacityValue_ = modeIndex_ == 0 ? 0.f : node.blending().opacity;
}

void EngineDagNodeBlend::TileRendererBase::renderTile(std::int32_t x, std::int32_t y)
{
    EngineTileWriterTarget::TileScope scope(target_, x, y);
    const EngineTileKey key = scope.key();
    EngineRect r = outputRegion();
    EngineSurfaceRef& output = scope.slot();
    if (target_.accumulates()) {
        r = scope.accumulated();
        if (r.isEmpty() && ((output && output->hasStorage()) || target_.alwaysAllocates())) {
            finishTile(x, y);
            if (!output)
                output = newOutputSurface();
            return;
        }
    }
    const auto slotOf = [&](const EngineDagNodeReader& reader) -> const EngineSurfaceRef* {
        if (!reader.grid() || reader.grid()->slotCount() == 0)
            return nullptr;
        const EngineSurfaceRef& s = reader.grid()->slotFor(key);
        return s && s->hasStorage() ? &s : nullptr;
    };
    const EngineSurfaceRef* backgroundSurface = slotOf(background_);
    const EngineSurfaceRef* foregroundSurface = slotOf(foreground_);
    const EngineSurfaceRef* maskSurface = slotOf(mask_);
    const EngineRect bg = background_.tileBounds(key);
    EngineRect c = (foregroundZeroRule_ != 0 && backgroundZeroRule_ != 0) ? foreground_.tileBounds(key) : r;
    if (maskSurface)
        c = c.intersected(mask_.tileBounds(key));
    EngineRect u = bg.united(c);

    const EngineDagNodeReader* candidate = nullptr;
    const EngineSurfaceRef* candidateSurface = nullptr;
    if (c.isEmpty() && backgroundSurface) {
        candidate = &background_;
        candidateSurface = backgroundSurface;
    } else if (!maskSurface && bg.isEmpty() && modeIndex_ != 0 && foregroundSurface && backgroundZeroRule_ == 3 &&
               foreground_.grid()->format() == target_.grid().format() &&
               foreground_.grid()->mode() == target_.grid().mode()) {
        candidate = &foreground_;
        candidateSurface = foregroundSurface;
    }
    if (candidate && candidateSurface) {
        if (output && output.get() != candidateSurface->get() && output->hasStorage())
            u = u.united(output->bounds());
        output = *candidateSurface;
        output->markUsed();
        finishTile(x, y);
        scope.commit(u.intersected(r));
        return;
    }
    if (!u.isEmpty()) {
        scope.prepareWrite();
        if (output && output->hasStorage())
            u = u.united(output->bounds());
        if (target_.alwaysAllocates())
            u = u.intersected(r);
        draw(scope, key, u);
    } else if (output && output->hasStorage() && !target_.alwaysAllocates()) {
        u = output->bounds();
        output->dropStorage();
        finishTile(x, y);
    } else {
        if (!output)
            output = newOutputSurface();
        finishTile(x, y);
    }
    scope.commit(u.intersected(r));
}

void EngineDagNodeBlend::TileRendererBase::draw(EngineTileWriterTarget::TileScope&, const EngineTileKey& key,
                                                const EngineRect& region)
{
    EngineTileInput background(background_, 0);
    EngineTileInput foreground(foreground_, 0);
    EngineTileInput mask(mask_, EngineTileInput::MissingIsOne);
    {
        EngineTileOutput output(resources(), {&target_.grid(), key, region, EngineTileOutput::NoBlockLayout},
                                {&background, &foreground, &mask});
        if (output.surface()) {
            NYLpp::ShaderInputsHandle inputs(pipeline_);
            inputs->uniform("uopacity").setFloat(opacityValue_);
            if (maskCoverage_)
                inputs->uniform("umskmatte").setFloat(matteValue_);
            output.draw(*inputs);
        }
        output.finish();
    }
    background.finish();
    foreground.finish();
    mask.finish();
}

std::string blendFragmentText(const EngineBlendProgramSwitches& sw)
{
    return blendFragmentPieces(sw, switchesOf(sw.source0, sw.source1, sw.source2)).joined();
}

std::vector<EngineShaderText> blendProgramTexts()
{
    std::vector<EngineShaderText> texts;
    for (std::int32_t mode = 0; mode < 32; ++mode) {
        for (std::uint32_t channels : {1u, 2u, 4u}) {
            EngineBlendProgramSwitches sw;
            sw.modeIndex = mode;
            sw.targetChannels = channels;
            sw.source2 = mode % 3 == 0;
            sw.maskCoverage = mode % 5 == 0;
            sw.maskSrgb = mode % 7 == 0;
            sw.saturate = mode % 2 == 0;
            sw.sourceAlphaOne = mode % 4 == 1;
            texts.push_back({"blend mode " + std::to_string(mode), "frag", blendFragmentText(sw)});
        }
    }
    return texts;
}

} // namespace Zdk::PaintEngine
