#include "paintengine/seams/EnginePassConversion.h"

#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"
#include "paintengine/surfaces/EngineTileOutput.h"

#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

constexpr std::string_view inR = "#define ZDK_SL_IN_R \n";
constexpr std::string_view inRg = "#define ZDK_SL_IN_RG \n";
constexpr std::string_view outR = "#define ZDK_SL_OUT_R \n";
constexpr std::string_view outRg = "#define ZDK_SL_OUT_RG \n";

constexpr std::string_view conversionBody = R"(
void main()
{
    vec4 c = zdkSLFetchSrc0();
#if defined(ZDK_SL_IN_R)
    c = vec4(c.r, 1.0, 0.0, 0.0);
#endif
#if defined(ZDK_SL_IN_R) || defined(ZDK_SL_IN_RG)
    vec4 rgba = vec4(c.rrr, c.g);
#else
    vec4 rgba = c;
#endif
#if defined(ZDK_SL_OUT_R)
    ZDK_FRAGCOLOR = vec4(dot(rgba.rgb, vec3(1.0 / 3.0)));
#elif defined(ZDK_SL_OUT_RG)
    ZDK_FRAGCOLOR = vec4(dot(rgba.rgb, vec3(1.0 / 3.0)), rgba.a, 0.0, 0.0);
#else
    ZDK_FRAGCOLOR = rgba;
#endif
}
)";

std::string_view inSwitch(std::uint32_t channels)
{
    return channels == 1 ? inR : (channels == 2 ? inRg : ST::none);
}
std::string_view outSwitch(std::uint32_t channels)
{
    return channels == 1 ? outR : (channels == 2 ? outRg : ST::none);
}

} // namespace

EnginePassConversion::EnginePassConversion(EngineGpuResources& resources, EngineSurfaceReaderBase& source)
    : resources_(&resources), source_(&source)
{
}

void EnginePassConversion::setTarget(EngineSurfaceGrid* target)
{
    target_ = target;
    const EngineSurfaceGrid* source = source_->grid();
    identity_ = target && source && source->format() == target->format() && source->mode() == target->mode() &&
                source->layout() == target->layout();
    if (identity_ || !target || !source)
        return;
    const std::uint32_t in = NYLpp::pixelFormatInfo(source->format()).componentCount;
    const std::uint32_t out = NYLpp::pixelFormatInfo(target->format()).componentCount;
    const ST::Pieces vertex{ST::vertexPreamble(), ST::uv[0], ST::tileVertexBody()};
    const ST::Pieces fragment{ST::fragmentPreamble(), inSwitch(in), outSwitch(out), ST::src[0],
                              ST::sourceFetchBody(), conversionBody};
    pipeline_ = resources_->storage().createPipeline({vertex.source(), fragment.source()});
}

void EnginePassConversion::renderTile(const EngineTileKey& key)
{
    if (!target_)
        return;
    EngineTileInput input(*source_, 0);
    if (identity_) {
        input.moveToTile(key);
        if (input.surface() && target_->slotCount() > 0)
            target_->slotFor(key) = EngineSurfaceRef(input.surface());
        input.finish();
        return;
    }
    {
        EngineTileOutput output(*resources_,
                                {target_, key, EngineRect::ofSize(key.width, key.height), EngineTileOutput::NoBlockLayout},
                                {&input});
        if (output.surface() && pipeline_) {
            NYLpp::ShaderInputsHandle inputs(pipeline_);
            output.draw(*inputs);
        }
    }
    input.finish();
}

void EnginePassConversion::release()
{
    pipeline_.reset();
}

std::vector<EngineShaderText> conversionProgramTexts()
{
    std::vector<EngineShaderText> texts;
    for (std::uint32_t in : {1u, 2u, 4u}) {
        for (std::uint32_t out : {1u, 2u, 4u})
            texts.push_back({"conversion", "frag",
                             ST::Pieces{ST::fragmentPreamble(), inSwitch(in), outSwitch(out), ST::src[0],
                                        ST::sourceFetchBody(), conversionBody}
                                 .joined()});
    }
    return texts;
}

} // namespace Zdk::PaintEngine
