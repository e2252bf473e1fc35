#include "paintengine/renderers/EngineTileRendererPassthru.h"

#include "paintengine/graph/EngineDagNodeUVTile.h"
#include "paintengine/renderers/EngineUVTileJob.h"

namespace Zdk::PaintEngine {

EngineTileRendererPassthru::EngineTileRendererPassthru(EngineUVTileJob& job) : job_(&job)
{
    job.flags |= EngineUVTileJob::Writing;
    extent_ = job.node->dirtyGrid.layout();
}

EngineTileRendererPassthru::~EngineTileRendererPassthru()
{
    job_->flags = (job_->flags & ~EngineUVTileJob::Writing) | EngineUVTileJob::Written | EngineUVTileJob::Released;
    job_->node->pendingFlags = EngineDagNodeUVTile::allOnes;
}

void EngineTileRendererPassthru::renderTile(std::int32_t x, std::int32_t y)
{
    EngineDirtyGrid& grid = job_->node->dirtyGrid;
    if (x >= grid.columns() || y >= grid.rows())
        return;
    EngineRect& r = grid.cell(x, y);
    if (r.isEmpty())
        return;
    const EngineRect rect = r;
    r = EngineRect::empty();
    job_->addDirtyRect(x, y, rect);
}

} // namespace Zdk::PaintEngine
