#include "paintengine/mesh/EngineMeshTileBounds.h"

#include "paintengine/mesh/EngineMesh.h"
#include "paintengine/mesh/EngineMeshRenders.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"

#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>
#include <cstring>

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;
constexpr float big = 3.4028235e38f;

constexpr std::string_view positionSwitch = "#define ZDK_SL_ELEMENT2COLOR ZDK_LOC_Position\n";

constexpr std::string_view extremesVertexBody = R"(
ZDK_IN(vec2, auv, ZDK_LOC_UV0);
ZDK_IN(vec3, ain, ZDK_SL_ELEMENT2COLOR);
ZDK_OUT(vec4, vcolor, ZDK_LOC_UV0);
uniform vec2 uuvtileind;
void main()
{
    gl_Position = vec4(zdkYUpToClipPos(auv - uuvtileind - 0.5), 0.0, 0.5);
    vcolor = vec4(ain, 1.0);
}
)";

constexpr std::string_view extremesGeometryBody = R"(
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
layout(location = ZDK_LOC_UV0) in vec4 vcolor[];
ZDK_OUT(vec4, gcolor, ZDK_LOC_UV0);
void main()
{
    vec2 shift = floor((gl_in[0].gl_Position.xy + gl_in[1].gl_Position.xy + gl_in[2].gl_Position.xy) / 3.0 + 0.5);
    for (int k = 0; k < 3; ++k) {
        gl_Position = vec4(gl_in[k].gl_Position.xy - shift, gl_in[k].gl_Position.zw);
        gcolor = vcolor[k];
        EmitVertex();
    }
    EndPrimitive();
}
)";

constexpr std::string_view extremesGeometryFragment = R"(
ZDK_IN(vec4, gcolor, ZDK_LOC_UV0);
void main() { ZDK_FRAGCOLOR = gcolor; }
)";

constexpr std::string_view extremesPullingBody = R"(
uniform samplerBuffer uvertsmp;
uniform usamplerBuffer uelemsmp;
uniform uint ufirstvertex;
ZDK_OUT(vec4, vcolor, ZDK_LOC_UV0);
#define ZDK_MeshLayout_Stride64b 7u
vec3 zdkSLMeshLayoutPosition(uint v)
{
    vec2 xy = texelFetch(uvertsmp, int(v * ZDK_MeshLayout_Stride64b)).xy;
    return vec3(xy, texelFetch(uvertsmp, int(v * ZDK_MeshLayout_Stride64b + 1u)).x);
}
vec2 zdkSLMeshLayoutUV0(uint v)
{
    return vec2(texelFetch(uvertsmp, int(v * ZDK_MeshLayout_Stride64b + 1u)).y,
                texelFetch(uvertsmp, int(v * ZDK_MeshLayout_Stride64b + 2u)).x);
}
void main()
{
    uint i = uint(gl_VertexID);
    uint e = i + ufirstvertex;
    uint first = i - i % 3u + ufirstvertex;
    vec2 middle = (zdkSLMeshLayoutUV0(texelFetch(uelemsmp, int(first)).r) +
                     zdkSLMeshLayoutUV0(texelFetch(uelemsmp, int(first + 1u)).r) +
                     zdkSLMeshLayoutUV0(texelFetch(uelemsmp, int(first + 2u)).r)) / 3.0;
    uint v = texelFetch(uelemsmp, int(e)).r;
    vec2 uv = zdkSLMeshLayoutUV0(v) - floor(middle);
    gl_Position = vec4(zdkYUpToClipPos(uv - 0.5), 0.0, 0.5);
    vcolor = vec4(zdkSLMeshLayoutPosition(v), 1.0);
}
)";

constexpr std::string_view passThroughFragment = R"(
ZDK_IN(vec4, vcolor, ZDK_LOC_UV0);
void main() { ZDK_FRAGCOLOR = vcolor; }
)";

// Folds 256 texel extremes of a 16 x 16 block; a barrier after every step,
// since the invocations of a group need not run in lockstep.
constexpr std::string_view reduceCompute = R"(
layout(local_size_x = 16, local_size_y = 16) in;
layout(rgba32f) writeonly uniform image2D uoutimg;
uniform sampler2D uposwminsmp;
uniform sampler2D uposwmaxsmp;
shared vec4 sminima[256];
shared vec4 smaxima[256];
void main()
{
    uint i = gl_LocalInvocationIndex;
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    sminima[i] = texelFetch(uposwminsmp, p, 0);
    smaxima[i] = texelFetch(uposwmaxsmp, p, 0);
    memoryBarrierShared();
    barrier();
    for (uint step = 128u; step > 0u; step >>= 1u) {
        if (i < step) {
            sminima[i] = min(sminima[i], sminima[i + step]);
            smaxima[i] = max(smaxima[i], smaxima[i + step]);
        }
        memoryBarrierShared();
        barrier();
    }
    if (i == 0u) {
        ivec2 g = ivec2(gl_WorkGroupID.xy);
        imageStore(uoutimg, ivec2(2 * g.x, g.y), sminima[0]);
        imageStore(uoutimg, ivec2(2 * g.x + 1, g.y), smaxima[0]);
    }
}
)";

constexpr std::string_view reduceFragment = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);
uniform sampler2D uposwminsmp;
uniform sampler2D uposwmaxsmp;
void main()
{
    ivec2 t = ivec2(gl_FragCoord.xy);
    bool isMax = (t.x & 1) == 1;
    float s = isMax ? -1.0 : 1.0;
    ivec2 first = ivec2((t.x / 2) * 16, t.y * 16);
    vec4 m = vec4(uintBitsToFloat(0x7F7FFFFFu));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            m = min(m, s * (isMax ? texelFetch(uposwmaxsmp, first + ivec2(x, y), 0)
                                  : texelFetch(uposwminsmp, first + ivec2(x, y), 0)));
    ZDK_FRAGCOLOR = m * s;
}
)";

Surfaces::Surface toSurface(NYLpp::Texture& texture)
{
    const auto size = texture.size();
    Surfaces::Surface surface(Surfaces::SurfaceLayout(size[0], size[1], Surfaces::PF_RGBA32F), 64);
    texture.readInto(texture.wholeLevel(0), surface.data, std::uint64_t(surface.pitch()));
    return surface;
}

const float* texelAt(const Surfaces::Surface& s, std::uint32_t x, std::uint32_t y)
{
    return reinterpret_cast<const float*>(s.row(y)) + 4 * x;
}

} // namespace

void renderPositionExtremes(const MeshMapInputs& inputs, NYLpp::Texture& target, bool maximum)
{
    NYLpp::ThreadLocalStorage& storage = inputs.resources->storage();
    NYLpp::RenderPass pass(storage, NYLpp::Attachment(target));
    const float b = maximum ? -big : big;
    inputs.resources->fillUniformColor(pass, {b, b, b, 0.f});
    using NYLpp::StateKey;
    using NYLpp::StateSetting;
    static constexpr StateSetting minState[] = {
        StateSetting::of(StateKey::Blend, 1),         StateSetting::of(StateKey::BlendSrcRgb, 1),
        StateSetting::of(StateKey::BlendDstRgb, 1),   StateSetting::of(StateKey::BlendEquationRgb, 3),
        StateSetting::of(StateKey::BlendSrcAlpha, 1), StateSetting::of(StateKey::BlendDstAlpha, 1),
        StateSetting::of(StateKey::BlendEquationAlpha, 0)};
    static constexpr StateSetting maxState[] = {
        StateSetting::of(StateKey::Blend, 1),         StateSetting::of(StateKey::BlendSrcRgb, 1),
        StateSetting::of(StateKey::BlendDstRgb, 1),   StateSetting::of(StateKey::BlendEquationRgb, 4),
        StateSetting::of(StateKey::BlendSrcAlpha, 1), StateSetting::of(StateKey::BlendDstAlpha, 1),
        StateSetting::of(StateKey::BlendEquationAlpha, 0)};
    const NYLpp::StateSettingList state{7, maximum ? maxState : minState};
    if (inputs.resources->attributeCapability) {
        const ST::Pieces vertex{ST::vertexPreamble(), positionSwitch, extremesVertexBody};
        const ST::Pieces geometry{ST::vertexPreamble(), extremesGeometryBody};
        const ST::Pieces fragment{ST::fragmentPreamble(), extremesGeometryFragment};
        NYLpp::ProgramDesc desc(vertex.source(), fragment.source());
        desc.stages.push_back({NYLpp::StageGeometry, geometry.source()});
        auto pipeline = storage.createPipeline(desc, {state});
        NYLpp::ShaderInputsHandle shaderInputs(pipeline);
        drawTileTriangles(inputs, *shaderInputs, pass);
    } else {
        const ST::Pieces vertex{ST::vertexPreamble(), extremesPullingBody};
        const ST::Pieces fragment{ST::fragmentPreamble(), passThroughFragment};
        auto pipeline = storage.createPipeline({vertex.source(), fragment.source()}, {state});
        NYLpp::ShaderInputsHandle shaderInputs(pipeline);
        shaderInputs->setBufferTexture("uvertsmp", inputs.mesh->vertexBuffer, NYLpp::FormatRG32F);
        shaderInputs->setBufferTexture("uelemsmp", inputs.mesh->elementBuffer, 75);
        shaderInputs->uniform("ufirstvertex").setUInt(3 * inputs.first);
        if (inputs.end > inputs.first)
            NYLpp::Draw::drawArrays(pass, *shaderInputs, &inputs.resources->emptyVertexInput, nullptr,
                                    3 * (inputs.end - inputs.first));
    }
}

void EngineMeshTileBounds::invalidateIfResized(const MeshMapInputs& inputs)
{
    const std::array<std::int32_t, 2> log2{inputs.log2Width, inputs.log2Height};
    if (log2 == validLog2_)
        return;
    for (auto& level : levels_)
        level.reset();
    overlapKnown_ = false;
    validLog2_ = log2;
}

void EngineMeshTileBounds::computePositionBlocks16(const MeshMapInputs& inputs)
{
    NYLpp::ThreadLocalStorage& storage = inputs.resources->storage();
    const std::uint32_t w = std::uint32_t(inputs.width), h = std::uint32_t(inputs.height);
    if (w / 8 == 0 || h / 16 == 0)
        return;
    NYLpp::Texture minimum(storage, NYLpp::Texture2DDesc{w, h, 0, NYLpp::FormatRGBA32F});
    NYLpp::Texture maximum(storage, NYLpp::Texture2DDesc{w, h, 0, NYLpp::FormatRGBA32F});
    renderPositionExtremes(inputs, minimum, false);
    renderPositionExtremes(inputs, maximum, true);
    NYLpp::TextureDesc desc = NYLpp::TextureDesc::fromDesc2D({w / 8, h / 16, 0, NYLpp::FormatRGBA32F},
                                                             NYLpp::UsageSampled | NYLpp::UsageStorage);
    NYLpp::Texture blocks(storage, desc);
    if (useCompute && inputs.resources->deviceFlag) {
        const ST::Pieces program{ST::computePreamble(), reduceCompute};
        auto pipeline = storage.createPipeline(NYLpp::ProgramDesc::compute(program.source()));
        NYLpp::ShaderInputsHandle shaderInputs(pipeline);
        shaderInputs->setImage("uoutimg", blocks, NYLpp::ImageAccess::WriteOnly);
        shaderInputs->setTexture("uposwminsmp", minimum, 0, 2);
        shaderInputs->setTexture("uposwmaxsmp", maximum, 0, 2);
        storage.dispatchCompute(*shaderInputs, w / 16, h / 16, 1);
    } else {
        const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
        const ST::Pieces fragment{ST::fragmentPreamble(), reduceFragment};
        auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
        NYLpp::RenderPass pass(storage, NYLpp::Attachment(blocks));
        NYLpp::ShaderInputsHandle shaderInputs(pipeline);
        shaderInputs->setTexture("uposwminsmp", minimum, 0, 2);
        shaderInputs->setTexture("uposwmaxsmp", maximum, 0, 2);
        NYLpp::Draw::drawFullscreenTriangle(pass, *shaderInputs);
    }
    levels_[0] = toSurface(blocks);
}

const Surfaces::Surface& EngineMeshTileBounds::positionBlocks16(const MeshMapInputs& inputs)
{
    invalidateIfResized(inputs);
    if (levels_[0].isEmpty())
        computePositionBlocks16(inputs);
    return levels_[0];
}

const Surfaces::Surface& EngineMeshTileBounds::positionBlocks32(const MeshMapInputs& inputs)
{
    invalidateIfResized(inputs);
    if (levels_[1].isEmpty()) {
        const Surfaces::Surface& finer = positionBlocks16(inputs);
        if (!finer.isEmpty() && finer.width() >= 4 && finer.height() >= 2)
            levels_[1] = halvePositionBlocks(finer);
    }
    return levels_[1];
}

const Surfaces::Surface& EngineMeshTileBounds::positionBlocks64(const MeshMapInputs& inputs)
{
    invalidateIfResized(inputs);
    if (levels_[2].isEmpty()) {
        const Surfaces::Surface& finer = positionBlocks32(inputs);
        if (!finer.isEmpty() && finer.width() >= 4 && finer.height() >= 2)
            levels_[2] = halvePositionBlocks(finer);
    }
    return levels_[2];
}

bool EngineMeshTileBounds::hasUvOverlap(const MeshMapInputs& inputs)
{
    invalidateIfResized(inputs);
    if (overlapKnown_)
        return overlap_;
    // The finest level holds the largest count of every block, so small
    // tiles whose coarse levels have no rows still find their overlap;
    // tiles below one block are scanned texel by texel.
    overlap_ = false;
    const Surfaces::Surface& blocks = positionBlocks16(inputs);
    if (!blocks.isEmpty()) {
        for (std::uint32_t y = 0; y < blocks.height() && !overlap_; ++y) {
            for (std::uint32_t x = 1; x < blocks.width(); x += 2)
                overlap_ = overlap_ || texelAt(blocks, x, y)[3] >= 2.f;
        }
    } else if (inputs.width > 0 && inputs.height > 0) {
        NYLpp::Texture maximum(inputs.resources->storage(),
                               NYLpp::Texture2DDesc{std::uint32_t(inputs.width), std::uint32_t(inputs.height), 0,
                                                    NYLpp::FormatRGBA32F});
        renderPositionExtremes(inputs, maximum, true);
        const Surfaces::Surface texels = toSurface(maximum);
        for (std::uint32_t y = 0; y < texels.height() && !overlap_; ++y) {
            for (std::uint32_t x = 0; x < texels.width(); ++x)
                overlap_ = overlap_ || texelAt(texels, x, y)[3] >= 2.f;
        }
    }
    overlapKnown_ = true;
    return overlap_;
}

Surfaces::Surface EngineMeshTileBounds::halvePositionBlocks(const Surfaces::Surface& source)
{
    const std::uint32_t w = source.width() / 2, h = source.height() / 2;
    Surfaces::Surface out(Surfaces::SurfaceLayout(w, h, Surfaces::PF_RGBA32F), 64);
    for (std::uint32_t j = 0; j < h; ++j) {
        float* row = reinterpret_cast<float*>(out.row(j));
        for (std::uint32_t i = 0; i + 1 < w; i += 2) {
            for (int c = 0; c < 4; ++c) {
                float lo = big, hi = -big;
                for (std::uint32_t r : {2 * j, 2 * j + 1}) {
                    lo = std::min({lo, texelAt(source, 2 * i, r)[c], texelAt(source, 2 * i + 2, r)[c]});
                    hi = std::max({hi, texelAt(source, 2 * i + 1, r)[c], texelAt(source, 2 * i + 3, r)[c]});
                }
                row[4 * i + c] = lo;
                row[4 * (i + 1) + c] = hi;
            }
        }
    }
    return out;
}

std::vector<EngineShaderText> tileBoundsProgramTexts()
{
    return {
        {"position extremes vertex", "vert", ST::Pieces{ST::vertexPreamble(), positionSwitch, extremesVertexBody}.joined()},
        {"position extremes geometry", "geom", ST::Pieces{ST::vertexPreamble(), extremesGeometryBody}.joined()},
        {"position extremes fragment", "frag", ST::Pieces{ST::fragmentPreamble(), extremesGeometryFragment}.joined()},
        {"position extremes, vertex pulling", "vert", ST::Pieces{ST::vertexPreamble(), extremesPullingBody}.joined()},
        {"pass-through fragment", "frag", ST::Pieces{ST::fragmentPreamble(), passThroughFragment}.joined()},
        {"block reduction (compute)", "comp", ST::Pieces{ST::computePreamble(), reduceCompute}.joined()},
        {"block reduction (fragment)", "frag", ST::Pieces{ST::fragmentPreamble(), reduceFragment}.joined()},
    };
}

} // namespace Zdk::PaintEngine
