#include "paintengine/renderers/EngineTileRendererCopy.h"

#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"
#include "paintengine/surfaces/EngineTileOutput.h"

#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

namespace Zdk::PaintEngine {
namespace {
namespace ST = ShaderTexts;
}

EnginePassCopy::EnginePassCopy(EngineGpuResources& resources, EngineSurfaceGrid& destination,
                               EngineSurfaceReaderBase& source)
    : resources_(&resources), destination_(&destination), source_(&source)
{
    const ST::Pieces vertex{ST::vertexPreamble(), ST::uv[0], ST::tileVertexBody()};
    const ST::Pieces fragment{ST::fragmentPreamble(), ST::src[0], ST::sourceFetchBody(), ST::copySourceMain()};
    pipeline_ = resources.storage().createPipeline({vertex.source(), fragment.source()});
}

void EnginePassCopy::copyTile(const EngineTileKey& key)
{
    EngineTileInput input(*source_, 0);
    {
        EngineTileOutput output(*resources_,
                                {destination_, key, EngineRect::ofSize(key.width, key.height),
                                 EngineTileOutput::NoBlockLayout},
                                {&input});
        if (output.surface()) {
            NYLpp::ShaderInputsHandle inputs(pipeline_);
            output.draw(*inputs);
        }
    }
    input.finish();
}

EngineTileRendererCopy::EngineTileRendererCopy(EngineGpuResources& resources, EngineSurfaceGrid& destination,
                                               EngineSurfaceReaderBase& source, bool extentFromDestination)
    : pass_(resources, destination, source)
{
    const EngineSurfaceGrid* grid = extentFromDestination ? &destination : source.grid();
    extent_ = grid ? grid->extent() : std::array<std::int32_t, 4>{0, 0, 0, 0};
}

void EngineTileRendererCopy::renderTile(std::int32_t x, std::int32_t y)
{
    pass_.copyTile({x, y, extent_[2], extent_[3]});
}

std::uint32_t EngineTileRendererCopy::batchFlags() const
{
    const EngineSurfaceGrid* grid = pass_.source().grid();
    return grid && grid->mode() != EngineSurfaceGrid::Tiled ? 2u : 0u;
}

} // namespace Zdk::PaintEngine
