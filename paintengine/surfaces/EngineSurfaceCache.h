#pragma once
// The engine's surface cache: hands out and recycles cached surfaces, keeps
// the unpinned ones in recently-used lists, counts the GPU and CPU bytes they
// hold, and keeps GPU memory within a budget: above budget x packQuarters / 4
// idle texture surfaces are packed into block layouts, above the budget
// surfaces are evicted to CPU memory through read-back jobs.
//
// Lists (front = most recently inserted, back = least recently used):
//   0 evicted surfaces
//   1 taken or pinned since the last render pass started
//   2 surfaces of list 1 examined by the packing pass
//   3 unpinned textures handed back as least wanted (parkLast)
//   4 unpinned block layouts handed back as least wanted; list 3 examined
//   5 unpinned textures handed back (park)
//   6 unpinned block layouts handed back; list 5 examined
//   7 older: lists 1, 5 and 3 at the start of each render pass
//   8 older examined: lists 2, 6 and 4; list 7 examined
#include "paintengine/surfaces/EngineCachedSurface.h"

#include <boost/intrusive/list.hpp>

#include <array>
#include <cstdint>

namespace Zdk::PaintEngine {

class EngineGpuResources;
class EngineReadbackQueue;

class EngineSurfaceCache : boost::noncopyable {
public:
    using SurfaceList = boost::intrusive::list<
        EngineCachedSurface,
        boost::intrusive::member_hook<EngineCachedSurface, EngineSurfaceListHook, &EngineCachedSurface::hook>,
        boost::intrusive::constant_time_size<false>>;
    static constexpr std::size_t listCount = 9;

    EngineSurfaceCache(EngineGpuResources& resources, std::uint64_t budget, EngineReadbackQueue& queue);
    // Empties the orphans, destroys the free surfaces and detaches the
    // surfaces that owners still reference (they die with their last reference).
    ~EngineSurfaceCache();

    // A counted reference to a free surface, or a new one; linked at the front of list 1.
    EngineSurfaceRef takeFree();
    void touch(EngineCachedSurface& surface);
    void park(EngineCachedSurface& surface);
    void parkLast(EngineCachedSurface& surface);
    // The last reference went.
    void recycle(EngineCachedSurface& surface);
    void flushOrphans();
    void ageLists();
    // Kind 0 counts CPU bytes (stored and uncompressed), kind 1 GPU bytes
    // (then the memory check runs); other kinds count nothing.
    void addMemory(std::int32_t kind, std::uint64_t stored, std::uint64_t raw);
    void addMemory(std::int32_t kind, std::uint64_t bytes) { addMemory(kind, bytes, bytes); }
    // Counters never go below 0.
    void releaseMemory(std::int32_t kind, std::uint64_t stored, std::uint64_t raw);
    void releaseMemory(std::int32_t kind, std::uint64_t bytes) { releaseMemory(kind, bytes, bytes); }
    // A lower budget runs the memory check at once; a higher one never packs or evicts.
    void setBudget(std::uint64_t bytes);
    void setPackQuarters(std::uint64_t quarters) { packQuarters_ = quarters; }
    void completeReadbacks();

    // Held by the render pass for its whole duration.
    class RenderPassScope {
    public:
        explicit RenderPassScope(EngineSurfaceCache& cache);
        ~RenderPassScope();
        RenderPassScope(const RenderPassScope&) = delete;
        RenderPassScope& operator=(const RenderPassScope&) = delete;

    private:
        EngineSurfaceCache& cache_;
        bool previous_;
    };

    EngineGpuResources& resources() const { return *resources_; }
    EngineReadbackQueue& queue() const { return *queue_; }
    std::uint64_t budget() const { return budget_; }
    std::uint64_t gpuBytes() const { return gpuBytes_; }
    std::uint64_t cpuStoredBytes() const { return cpuStoredBytes_; }
    std::uint64_t cpuRawBytes() const { return cpuRawBytes_; }
    std::uint64_t packQuarters() const { return packQuarters_; }
    bool inRenderPass() const { return inRenderPass_; }
    const SurfaceList& list(std::size_t index) const { return lists_.at(index); }
    const SurfaceList& orphans() const { return orphans_; }
    const SurfaceList& freeList() const { return free_; }

private:
    void checkGpuMemory();
    void packPass(SurfaceList& from, SurfaceList& to, std::int64_t& reclaim);
    void evictPass();

    EngineGpuResources* resources_;
    std::array<SurfaceList, listCount> lists_;
    SurfaceList orphans_;
    SurfaceList free_;
    std::uint64_t budget_;
    std::uint64_t gpuBytes_ = 0;
    std::uint64_t cpuStoredBytes_ = 0;
    std::uint64_t cpuRawBytes_ = 0;
    std::uint64_t packQuarters_ = 3;
    bool inRenderPass_ = false;
    bool inMemoryCheck_ = false;
    EngineReadbackQueue* queue_;
};

} // namespace Zdk::PaintEngine
