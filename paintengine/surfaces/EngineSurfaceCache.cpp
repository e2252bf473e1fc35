#include "paintengine/surfaces/EngineSurfaceCache.h"

#include "paintengine/surfaces/EngineReadbackQueue.h"

#include <algorithm>
#include <vector>

namespace Zdk::PaintEngine {
namespace {

using SurfaceList = EngineSurfaceCache::SurfaceList;

void unlinkSurface(EngineCachedSurface& surface)
{
    if (surface.hook.is_linked())
        surface.hook.unlink();
}

// Moves every surface of `from` to the front of `to`, keeping their order.
void spliceToFront(SurfaceList& to, SurfaceList& from)
{
    to.splice(to.begin(), from);
}

} // namespace

EngineSurfaceCache::EngineSurfaceCache(EngineGpuResources& resources, std::uint64_t budget, EngineReadbackQueue& queue)
    : resources_(&resources), budget_(budget), queue_(&queue)
{
}

EngineSurfaceCache::~EngineSurfaceCache()
{
    flushOrphans();
    while (!free_.empty()) {
        EngineCachedSurface* s = &free_.front();
        free_.pop_front();
        delete s;
    }
    // Surfaces that owners still reference die with their last reference.
    for (SurfaceList& list : lists_) {
        while (!list.empty()) {
            EngineCachedSurface& s = list.front();
            list.pop_front();
            s.cancelJob();
            s.cache_ = nullptr;
        }
    }
}

EngineSurfaceRef EngineSurfaceCache::takeFree()
{
    EngineCachedSurface* surface;
    if (!free_.empty()) {
        surface = &free_.front();
        free_.pop_front();
    } else {
        surface = new EngineCachedSurface(this);
    }
    lists_[1].push_front(*surface);
    return EngineSurfaceRef(surface);
}

void EngineSurfaceCache::touch(EngineCachedSurface& surface)
{
    unlinkSurface(surface);
    lists_[1].push_front(surface);
}

void EngineSurfaceCache::park(EngineCachedSurface& surface)
{
    if (surface.state() == EngineCachedSurface::TextureStorage) {
        unlinkSurface(surface);
        lists_[5].push_front(surface);
    } else if (surface.state() == EngineCachedSurface::BlockLayoutStorage) {
        unlinkSurface(surface);
        lists_[6].push_front(surface);
    }
}

void EngineSurfaceCache::parkLast(EngineCachedSurface& surface)
{
    if (surface.state() == EngineCachedSurface::TextureStorage) {
        unlinkSurface(surface);
        lists_[3].push_back(surface);
    } else if (surface.state() == EngineCachedSurface::BlockLayoutStorage) {
        unlinkSurface(surface);
        lists_[4].push_back(surface);
    }
}

void EngineSurfaceCache::recycle(EngineCachedSurface& surface)
{
    if (inRenderPass_ || (surface.state() == EngineCachedSurface::Evicted && !surface.job() && !surface.blockLayout()))
        surface.dropStorage();
    unlinkSurface(surface);
    if (surface.state() == EngineCachedSurface::NoStorage)
        free_.push_back(surface);
    else
        orphans_.push_back(surface);
}

void EngineSurfaceCache::flushOrphans()
{
    for (EngineCachedSurface& s : orphans_)
        s.dropStorage();
    free_.splice(free_.end(), orphans_);
}

void EngineSurfaceCache::ageLists()
{
    for (int from : {3, 5, 1})
        spliceToFront(lists_[7], lists_[std::size_t(from)]);
    for (int from : {4, 6, 2})
        spliceToFront(lists_[8], lists_[std::size_t(from)]);
}

void EngineSurfaceCache::addMemory(std::int32_t kind, std::uint64_t stored, std::uint64_t raw)
{
    if (kind == 0) {
        cpuStoredBytes_ += stored;
        cpuRawBytes_ += raw;
    } else if (kind == 1) {
        gpuBytes_ += stored;
        checkGpuMemory();
    }
}

void EngineSurfaceCache::releaseMemory(std::int32_t kind, std::uint64_t stored, std::uint64_t raw)
{
    if (kind == 0) {
        cpuStoredBytes_ -= std::min(cpuStoredBytes_, stored);
        cpuRawBytes_ -= std::min(cpuRawBytes_, raw);
    } else if (kind == 1) {
        gpuBytes_ -= std::min(gpuBytes_, stored);
    }
}

void EngineSurfaceCache::setBudget(std::uint64_t bytes)
{
    const std::uint64_t old = budget_;
    budget_ = bytes;
    if (bytes < old)
        checkGpuMemory();
}

void EngineSurfaceCache::completeReadbacks()
{
    queue_->poll();
}

void EngineSurfaceCache::checkGpuMemory()
{
    // Packing and eviction charge and release memory themselves and poll
    // the read-back queue; the check does not run again inside itself.
    if (inMemoryCheck_)
        return;
    inMemoryCheck_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inMemoryCheck_};
    const std::uint64_t threshold = (budget_ * packQuarters_) >> 2;
    if (gpuBytes_ > threshold) {
        std::int64_t reclaim = std::int64_t(2 * (gpuBytes_ - threshold));
        packPass(lists_[7], lists_[8], reclaim);
        packPass(lists_[5], lists_[6], reclaim);
        packPass(lists_[3], lists_[4], reclaim);
        packPass(lists_[1], lists_[2], reclaim);
    }
    if (gpuBytes_ > budget_)
        evictPass();
}

void EngineSurfaceCache::packPass(SurfaceList& from, SurfaceList& to, std::int64_t& reclaim)
{
    if (reclaim <= 0)
        return;
    // Examine each surface once, from the back; moved surfaces go to `to`.
    std::vector<EngineCachedSurface*> candidates;
    for (auto it = from.rbegin(); it != from.rend(); ++it)
        candidates.push_back(&*it);
    for (EngineCachedSurface* surface : candidates) {
        if (reclaim <= 0 || queue_->inFlight() >= EngineReadbackQueue::maxInFlight)
            break;
        if (surface->cache() != this || !surface->hook.is_linked() || surface->pinCount() != 0)
            continue;
        unlinkSurface(*surface);
        to.push_front(*surface);
        if (surface->canPack()) {
            reclaim -= std::int64_t(surface->gpuBytes());
            surface->startPack();
        }
    }
}

void EngineSurfaceCache::evictPass()
{
    const std::uint64_t target = 2 * budget_ - std::min(gpuBytes_, 2 * budget_);
    SurfaceList evicted;
    for (int index : {8, 7, 6, 5, 4, 3, 2, 1, 0}) {
        if (gpuBytes_ <= target)
            break;
        SurfaceList& list = lists_[std::size_t(index)];
        std::vector<EngineCachedSurface*> candidates;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            candidates.push_back(&*it);
        for (EngineCachedSurface* surface : candidates) {
            if (gpuBytes_ <= target)
                break;
            const std::int32_t state = surface->state();
            if ((state != EngineCachedSurface::TextureStorage && state != EngineCachedSurface::BlockLayoutStorage) ||
                surface->pinCount() != 0 || surface->isUnmanaged() || !surface->hook.is_linked())
                continue;
            unlinkSurface(*surface);
            evicted.push_front(*surface);
            surface->evict();
        }
    }
    lists_[0].splice(lists_[0].begin(), evicted);
}

EngineSurfaceCache::RenderPassScope::RenderPassScope(EngineSurfaceCache& cache)
    : cache_(cache), previous_(cache.inRenderPass_)
{
    cache_.inRenderPass_ = true;
    cache_.flushOrphans();
}

EngineSurfaceCache::RenderPassScope::~RenderPassScope()
{
    cache_.inRenderPass_ = previous_;
}

} // namespace Zdk::PaintEngine
