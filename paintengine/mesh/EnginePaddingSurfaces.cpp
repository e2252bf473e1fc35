#include "paintengine/mesh/EnginePaddingSurfaces.h"

#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/seams/EngineMeshPadding.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/surfaces/EngineKeyedGridCache.h"

#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

EngineGridKey paddingKey(const EngineRenderContext& context, std::uint64_t kind)
{
    const auto uv = context.uv();
    const auto size = context.resolution();
    return {context.ownerIdentity(), kind, {uv[0], uv[1], size[0], size[1]}, {}};
}

constexpr std::string_view padBody = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);
uniform sampler2D usrcsmp;
uniform usampler2D uadvsmp;
void main()
{
    uvec2 code = textureLod(uadvsmp, vuv0, 0.0).rg;
    ivec2 p = ivec2(floor(vuv0 * vec2(textureSize(usrcsmp, 0))));
    bool outside = (code.x & 0x8000u) == 0u && (code.y & 0x8000u) == 0u;
    ZDK_FRAGCOLOR = texelFetch(usrcsmp, outside ? ivec2(code) : p, 0);
}
)";

} // namespace

std::pair<EngineSurfaceRef, EngineSurfaceRef> paddingSurfaces(EngineRenderContext& context)
{
    EngineKeyedGridCache& keyed = context.device().keyedCache();
    const EngineGridKey indirectionKey =
        paddingKey(context, EngineGridKey::kindOf<MeshRenderPadding::MeshRenderPaddingRepeatIndirection>());
    const EngineGridKey compositeKey =
        paddingKey(context, EngineGridKey::kindOf<MeshRenderPadding::MeshRenderPaddingRepeatComposite>());
    EngineKeyedGridCache::EntryRef indirection = keyed.find(indirectionKey);
    EngineKeyedGridCache::EntryRef composite = keyed.find(compositeKey);
    if (indirection && composite && indirection->grid.slot(0) && composite->grid.slot(0))
        return {indirection->grid.slot(0), composite->grid.slot(0)};
    auto [indirectionTexture, compositeTexture] = renderMeshPadding(context);
    EngineSurfaceCache& cache = context.device().surfaceCache();
    const auto adopt = [&](NYLpp::Texture texture) {
        EngineSurfaceRef s = cache.takeFree();
        const auto size = texture.size();
        s->adoptTexture(std::move(texture), EngineRect::ofSize(std::int32_t(size[0]), std::int32_t(size[1])), 1,
                        {std::int32_t(size[0]), std::int32_t(size[1])});
        return s;
    };
    EngineSurfaceRef i = adopt(std::move(indirectionTexture));
    EngineSurfaceRef c = adopt(std::move(compositeTexture));
    keyed.ensureEntry(indirection, i, indirectionKey);
    keyed.ensureEntry(composite, c, compositeKey);
    return {i, c};
}

bool hasPaddingSurfaces(EngineRenderContext& context)
{
    EngineKeyedGridCache& keyed = context.device().keyedCache();
    return keyed.find(paddingKey(context, EngineGridKey::kindOf<MeshRenderPadding::MeshRenderPaddingRepeatIndirection>())) &&
           keyed.find(paddingKey(context, EngineGridKey::kindOf<MeshRenderPadding::MeshRenderPaddingRepeatComposite>()));
}

NYLpp::Texture padFromIndirection(EngineRenderContext& context, const NYLpp::Texture& texture)
{
    auto [indirection, composite] = paddingSurfaces(context);
    EngineSurfacePin pin(indirection.get());
    NYLpp::ThreadLocalStorage& storage = context.device().storage();
    NYLpp::Texture padded(storage, texture.desc2D());
    const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
    const ST::Pieces fragment{ST::fragmentPreamble(), padBody};
    auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
    NYLpp::RenderPass pass(storage, NYLpp::Attachment(padded));
    NYLpp::ShaderInputsHandle inputs(pipeline);
    inputs->setTexture("usrcsmp", texture, 0, 2);
    inputs->setTexture("uadvsmp", indirection->texture(), 0, 2);
    NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
    return padded;
}

std::vector<EngineShaderText> paddingProgramTexts()
{
    return {{"padding from indirection", "frag", ST::Pieces{ST::fragmentPreamble(), padBody}.joined()}};
}

} // namespace Zdk::PaintEngine
