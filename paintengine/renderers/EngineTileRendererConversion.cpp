#include "paintengine/renderers/EngineTileRendererConversion.h"

#include "paintengine/graph/EngineDagNodeUVTile.h"
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/renderers/EngineUVTileJob.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"

namespace Zdk::PaintEngine {

EngineTileRendererConversion::EngineTileRendererConversion(EngineRenderContext& context,
                                                           EngineSurfaceReaderBase& source, EngineUVTileJob& job)
    : pass_(context.device().resources(), source)
{
    EngineSurfaceGrid* target = job.node->hasSurface() ? &*job.node->surface : nullptr;
    pass_.setTarget(target);
    captureExtent(target, source);
}

EngineTileRendererConversion::EngineTileRendererConversion(EngineRenderContext& context,
                                                           EngineSurfaceReaderBase& source,
                                                           std::optional<EngineSurfaceGrid>& holder,
                                                           NYLpp::PixelFormat format)
    : pass_(context.device().resources(), source)
{
    const EngineSurfaceGrid* grid = source.grid();
    holder.reset();
    holder.emplace(context.device().surfaceCache(), EngineSurfaceGrid::Single,
                   EngineSurfaceDesc{grid ? grid->width() : 0, grid ? grid->height() : 0, false, format});
    pass_.setTarget(&*holder);
    captureExtent(&*holder, source);
}

EngineTileRendererConversion::~EngineTileRendererConversion()
{
    pass_.release();
}

void EngineTileRendererConversion::captureExtent(EngineSurfaceGrid* target, EngineSurfaceReaderBase& source)
{
    if (target && target->isTiled())
        extent_ = target->extent();
    else if (source.grid())
        extent_ = source.grid()->extent();
}

void EngineTileRendererConversion::renderTile(std::int32_t x, std::int32_t y)
{
    pass_.renderTile({x, y, extent_[2], extent_[3]});
}

} // namespace Zdk::PaintEngine
