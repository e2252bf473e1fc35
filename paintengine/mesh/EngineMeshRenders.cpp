#include "paintengine/mesh/EngineMeshRenders.h"

#include "paintengine/mesh/EngineMesh.h"
#include "paintengine/mesh/EnginePaddingSurfaces.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/seams/EngineMeshCache.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"

#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <stdexcept>

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

constexpr std::string_view uv2ColorSwitch = "#define ZDK_SL_UV2COLOR \n";
constexpr std::string_view elementSwitches[5] = {
    "#define ZDK_SL_ELEMENT2COLOR ZDK_LOC_Position\n", "#define ZDK_SL_ELEMENT2COLOR ZDK_LOC_Normal\n",
    "#define ZDK_SL_ELEMENT2COLOR ZDK_LOC_Tangent\n", "#define ZDK_SL_ELEMENT2COLOR ZDK_LOC_Bitangent\n",
    "#define ZDK_SL_ELEMENT2COLOR ZDK_LOC_VertexColor\n"};

constexpr std::string_view uvSpaceVertexBody = R"(
ZDK_IN(vec2, auv, ZDK_LOC_UV0);
uniform vec2 uuvtileind;
#if defined(ZDK_SL_UV2COLOR)
ZDK_OUT(vec4, vcolor, ZDK_LOC_UV0);
#elif defined(ZDK_SL_ELEMENT2COLOR)
ZDK_IN(vec3, ain, ZDK_SL_ELEMENT2COLOR);
ZDK_OUT(vec4, vcolor, ZDK_LOC_UV0);
#endif
void main()
{
    gl_Position = vec4(zdkYUpToClipPos(auv - uuvtileind - 0.5), 0.0, 0.5);
#if defined(ZDK_SL_UV2COLOR)
    vcolor = vec4(auv, 0.0, 1.0);
#elif defined(ZDK_SL_ELEMENT2COLOR)
    vcolor = vec4(ain, 1.0);
#endif
}
)";

constexpr std::string_view passThroughFragmentBody = R"(
ZDK_IN(vec4, vcolor, ZDK_LOC_UV0);
void main() { ZDK_FRAGCOLOR = vcolor; }
)";

constexpr std::string_view texelSizeVertexBody = R"(
ZDK_IN(vec2, auv, ZDK_LOC_UV0);
ZDK_IN(vec3, apos, ZDK_LOC_Position);
ZDK_OUT(vec2, vuv0, ZDK_LOC_UV0);
ZDK_OUT(vec3, vpos, ZDK_LOC_UV1);
uniform vec2 uuvtileind;
void main()
{
    vuv0 = auv;
    vpos = apos;
    gl_Position = vec4(zdkYUpToClipPos(auv - uuvtileind - 0.5), 0.0, 0.5);
}
)";

constexpr std::string_view texelSizeGeometryBody = R"(
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
layout(location = ZDK_LOC_UV0) in vec2 vuv0[];
layout(location = ZDK_LOC_UV1) in vec3 vpos[];
ZDK_OUT(vec4, vcolor, ZDK_LOC_UV0);
float zdkRatio(int a, int b)
{
    float d = distance(vpos[a], vpos[b]);
    return d == 0.0 ? 1.0 : distance(vuv0[a], vuv0[b]) / d;
}
void main()
{
    float r01 = zdkRatio(0, 1), r12 = zdkRatio(1, 2), r20 = zdkRatio(2, 0);
    float corner[3] = float[3]((r01 + r20) * 0.5, (r01 + r12) * 0.5, (r20 + r12) * 0.5);
    for (int k = 0; k < 3; ++k) {
        gl_Position = gl_in[k].gl_Position;
        vcolor = vec4(corner[k]);
        EmitVertex();
    }
    EndPrimitive();
}
)";

constexpr std::string_view texelSizePullingBody = R"(
uniform samplerBuffer uvertsmp;
uniform usamplerBuffer uelemsmp;
uniform uint ufirstvertex;
uniform vec2 uuvtileind;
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
float zdkRatio(uint a, uint b)
{
    float d = distance(zdkSLMeshLayoutPosition(a), zdkSLMeshLayoutPosition(b));
    return d == 0.0 ? 1.0 : distance(zdkSLMeshLayoutUV0(a), zdkSLMeshLayoutUV0(b)) / d;
}
void main()
{
    uint i = uint(gl_VertexID);
    uint e = i + ufirstvertex;
    uint c = i % 3u;
    uint previous = c == 0u ? e + 2u : e - 1u;
    uint next = c == 2u ? e - 2u : e + 1u;
    uint v = texelFetch(uelemsmp, int(e)).r;
    float value = (zdkRatio(v, texelFetch(uelemsmp, int(previous)).r) + zdkRatio(v, texelFetch(uelemsmp, int(next)).r)) * 0.5;
    vcolor = vec4(value);
    gl_Position = vec4(zdkYUpToClipPos(zdkSLMeshLayoutUV0(v) - uuvtileind - 0.5), 0.0, 0.5);
}
)";

ST::Pieces uvSpaceVertex(std::string_view element, bool uvColor)
{
    ST::Pieces v{ST::vertexPreamble()};
    v.addIf(uvColor, uv2ColorSwitch).add(element.empty() ? ST::none : element).add(uvSpaceVertexBody);
    return v;
}

NYLpp::Texture renderPlain(const MeshMapInputs& inputs, NYLpp::PixelFormat format, const std::array<float, 4>& clear,
                           const ST::Pieces& vertex, const ST::Pieces& fragment,
                           const std::array<float, 4>* color)
{
    NYLpp::ThreadLocalStorage& storage = inputs.resources->storage();
    NYLpp::Texture texture(storage, NYLpp::Texture2DDesc{std::uint32_t(inputs.width), std::uint32_t(inputs.height), 0, format});
    auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
    NYLpp::RenderPass pass(storage, NYLpp::Attachment(texture, clear));
    NYLpp::ShaderInputsHandle shaderInputs(pipeline);
    if (color)
        shaderInputs->uniform("ucolor").setVec4(color->data());
    drawTileTriangles(inputs, *shaderInputs, pass);
    return texture;
}

template <class Tag, class Render>
EngineSurfaceRef meshMapSurface(EngineRenderContext& context, Render render)
{
    const EngineGridKey key = meshMapKey<Tag>(context);
    if (EngineSurfaceRef found = findMeshMap(context, key))
        return found;
    const MeshMapInputs inputs = makeMeshMapInputs(context);
    return storeMeshMap(context, key, render(inputs));
}

} // namespace

MeshMapInputs makeMeshMapInputs(EngineRenderContext& context)
{
    EngineGpuContext& device = context.device();
    MeshMapInputs inputs;
    inputs.context = &context;
    inputs.resources = &device.resources();
    inputs.cache = &device.surfaceCache();
    inputs.keyed = &device.keyedCache();
    if (!context.meshCache())
        throw std::logic_error("mesh maps need the material's mesh");
    inputs.mesh = &context.meshCache()->mesh();
    const auto log2 = context.resolutionLog2();
    inputs.log2Width = log2[0];
    inputs.log2Height = log2[1];
    inputs.width = 1 << log2[0];
    inputs.height = 1 << log2[1];
    const auto [first, end] = inputs.mesh->tileTriangles(context.uv());
    inputs.first = first;
    inputs.end = end;
    return inputs;
}

EngineGridKey meshMapKey(const EngineRenderContext& context, std::uint64_t kind)
{
    const auto uv = context.uv();
    const auto log2 = context.resolutionLog2();
    return {context.ownerIdentity(), kind, {uv[0], uv[1], log2[0], log2[1]}, {}};
}

EngineSurfaceRef findMeshMap(EngineRenderContext& context, const EngineGridKey& key)
{
    EngineKeyedGridCache::EntryRef entry = context.device().keyedCache().find(key);
    if (!entry || entry->grid.slotCount() == 0)
        return {};
    return entry->grid.slot(0);
}

EngineSurfaceRef storeMeshMap(EngineRenderContext& context, const EngineGridKey& key, NYLpp::Texture texture)
{
    EngineGpuContext& device = context.device();
    EngineSurfaceRef surface = device.surfaceCache().takeFree();
    const auto size = texture.size();
    surface->adoptTexture(std::move(texture), EngineRect::ofSize(std::int32_t(size[0]), std::int32_t(size[1])), 1,
                          {std::int32_t(size[0]), std::int32_t(size[1])});
    device.keyedCache().insertSurface(surface, key);
    return surface;
}

void drawTileTriangles(const MeshMapInputs& inputs, NYLpp::ShaderInputs& shaderInputs, NYLpp::RenderPass& pass,
                       const NYLpp::StateOverride* state)
{
    const auto uv = inputs.context->uv();
    const float tile[2] = {float(uv[0]), float(uv[1])};
    shaderInputs.uniform("uuvtileind").setVec2(tile);
    if (inputs.end > inputs.first)
        NYLpp::Draw::drawElements(pass, shaderInputs, &*inputs.mesh->vertexInput, state, 3 * (inputs.end - inputs.first),
                                  3 * inputs.first);
}

NYLpp::Texture renderUvMask(const MeshMapInputs& inputs)
{
    static constexpr std::array<float, 4> one{1.f, 1.f, 1.f, 1.f};
    return renderPlain(inputs, NYLpp::FormatR8, {0.f, 0.f, 0.f, 0.f}, uvSpaceVertex({}, false),
                       ST::Pieces{ST::fragmentPreamble(), ST::uniformColorMain()}, &one);
}

NYLpp::Texture renderWorldAttribute(const MeshMapInputs& inputs, std::int32_t attribute, NYLpp::PixelFormat format)
{
    return renderPlain(inputs, format, {0.f, 0.f, 0.f, 0.f}, uvSpaceVertex(elementSwitches[attribute & 3], false),
                       ST::Pieces{ST::fragmentPreamble(), passThroughFragmentBody}, nullptr);
}

NYLpp::Texture renderPositionWorld(const MeshMapInputs& inputs) { return renderWorldAttribute(inputs, 0, NYLpp::FormatRGBA32F); }
NYLpp::Texture renderNormalWorld(const MeshMapInputs& inputs) { return renderWorldAttribute(inputs, 1, NYLpp::FormatRGBA16F); }
NYLpp::Texture renderTangentWorld(const MeshMapInputs& inputs) { return renderWorldAttribute(inputs, 2, NYLpp::FormatRGBA16F); }
NYLpp::Texture renderBitangentWorld(const MeshMapInputs& inputs) { return renderWorldAttribute(inputs, 3, NYLpp::FormatRGBA16F); }

NYLpp::Texture renderTexelSize(const MeshMapInputs& inputs)
{
    NYLpp::ThreadLocalStorage& storage = inputs.resources->storage();
    NYLpp::Texture raw(storage, NYLpp::Texture2DDesc{std::uint32_t(inputs.width), std::uint32_t(inputs.height), 0,
                                                     NYLpp::FormatR32F});
    {
        NYLpp::RenderPass pass(storage, NYLpp::Attachment(raw, std::array<float, 4>{1.f, 1.f, 1.f, 1.f}));
        const ST::Pieces fragment{ST::fragmentPreamble(), passThroughFragmentBody};
        if (inputs.resources->attributeCapability) {
            const ST::Pieces vertex{ST::vertexPreamble(), texelSizeVertexBody};
            const ST::Pieces geometry{ST::vertexPreamble(), texelSizeGeometryBody};
            NYLpp::ProgramDesc desc(vertex.source(), fragment.source());
            desc.stages.push_back({NYLpp::StageGeometry, geometry.source()});
            auto pipeline = storage.createPipeline(desc);
            NYLpp::ShaderInputsHandle shaderInputs(pipeline);
            drawTileTriangles(inputs, *shaderInputs, pass);
        } else {
            const ST::Pieces vertex{ST::vertexPreamble(), texelSizePullingBody};
            auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
            NYLpp::ShaderInputsHandle shaderInputs(pipeline);
            shaderInputs->setBufferTexture("uvertsmp", inputs.mesh->vertexBuffer, NYLpp::FormatRG32F);
            shaderInputs->setBufferTexture("uelemsmp", inputs.mesh->elementBuffer, 75);
            shaderInputs->uniform("ufirstvertex").setUInt(3 * inputs.first);
            const auto uv = inputs.context->uv();
            const float tile[2] = {float(uv[0]), float(uv[1])};
            shaderInputs->uniform("uuvtileind").setVec2(tile);
            if (inputs.end > inputs.first)
                NYLpp::Draw::drawArrays(pass, *shaderInputs, &inputs.resources->emptyVertexInput, nullptr,
                                        3 * (inputs.end - inputs.first));
        }
    }
    return padFromIndirection(*inputs.context, raw);
}

EngineSurfaceRef uvMaskSurface(EngineRenderContext& context)
{
    return meshMapSurface<EngineMeshRenders::UVMask>(context, renderUvMask);
}
EngineSurfaceRef positionWorldSurface(EngineRenderContext& context)
{
    return meshMapSurface<EngineMeshRenders::PositionWorld>(context, renderPositionWorld);
}
EngineSurfaceRef normalWorldSurface(EngineRenderContext& context)
{
    return meshMapSurface<EngineMeshRenders::NormalWorld>(context, renderNormalWorld);
}
EngineSurfaceRef tangentWorldSurface(EngineRenderContext& context)
{
    return meshMapSurface<EngineMeshRenders::TangentWorld>(context, renderTangentWorld);
}
EngineSurfaceRef bitangentWorldSurface(EngineRenderContext& context)
{
    return meshMapSurface<EngineMeshRenders::BitangentWorld>(context, renderBitangentWorld);
}
EngineSurfaceRef texelSizeSurface(EngineRenderContext& context)
{
    return meshMapSurface<EngineMeshRenders::TexelSize>(context, renderTexelSize);
}

std::vector<EngineShaderText> meshRenderProgramTexts()
{
    std::vector<EngineShaderText> texts;
    texts.push_back({"uv-space vertex", "vert", uvSpaceVertex({}, false).joined()});
    texts.push_back({"uv-space vertex, uv colour", "vert", uvSpaceVertex({}, true).joined()});
    for (std::string_view e : elementSwitches)
        texts.push_back({"uv-space vertex, element colour", "vert", uvSpaceVertex(e, false).joined()});
    texts.push_back({"pass-through fragment", "frag", ST::Pieces{ST::fragmentPreamble(), passThroughFragmentBody}.joined()});
    texts.push_back({"texel size vertex", "vert", ST::Pieces{ST::vertexPreamble(), texelSizeVertexBody}.joined()});
    texts.push_back({"texel size geometry", "geom", ST::Pieces{ST::vertexPreamble(), texelSizeGeometryBody}.joined()});
    texts.push_back({"texel size, vertex pulling", "vert", ST::Pieces{ST::vertexPreamble(), texelSizePullingBody}.joined()});
    return texts;
}

} // namespace Zdk::PaintEngine
