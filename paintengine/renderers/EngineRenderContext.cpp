#include "paintengine/renderers/EngineRenderContext.h"

namespace Zdk::PaintEngine {

EngineGpuContext::EngineGpuContext(NYLpp::ThreadLocalStorage& storage, std::uint64_t budget,
                                   std::uint64_t readbackLimit)
    : resources_(storage, this, 0x40000)
    , queue_(resources_, readbackLimit)
    , cache_(std::make_unique<EngineSurfaceCache>(resources_, budget, queue_))
    , keyedCache_(std::make_unique<EngineKeyedGridCache>(*cache_, defaultKeyedCacheBudget))
{
}

EngineGpuContext::~EngineGpuContext()
{
    keyedCache_.reset();
    cache_.reset();
}

EngineRenderContext::EngineRenderContext(EngineMaterialRecord& material, std::uint32_t tileIndex,
                                         std::array<std::int32_t, 2> uv, std::array<std::int32_t, 2> resolutionLog2)
    : material_(&material), tileIndex_(tileIndex), uv_(uv), resolutionLog2_(resolutionLog2)
{
}

} // namespace Zdk::PaintEngine
