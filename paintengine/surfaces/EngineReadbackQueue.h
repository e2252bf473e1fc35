#pragma once
// The engine's read-back jobs and their queue. A job copies what the surface
// cache needs from the GPU to CPU memory without stalling the render thread:
// it issues an asynchronous read-back, a worker of the thread pool processes
// the bytes when they arrive, and the render thread hands the result to the
// surface when it polls the queue.
//   EngineReadbackJobEvict  moves a surface's pixels into a CPU blob, LZ4
//                           compressed when that is smaller;
//   EngineReadbackJobPack   reads back the block content map of a surface and
//                           builds its block layout.
// Job states change only by atomic exchange: 0 created, 1 read-back issued,
// 2 data arrived, 3 processed, 4 settled by the render thread, 5 cancelled.
#include "paintengine/graph/EngineRect.h"

#include "gl/nylpp/Readback.h"
#include "gl/nylpp/Texture.h"
#include "ondrax/executor.h"
#include "paintdata/archive/CompressedAlignedBuffer.h"

#include <boost/circular_buffer.hpp>
#include <boost/noncopyable.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Zdk::PaintEngine {

class EngineBlockLayout;
class EngineCachedSurface;
class EngineGpuResources;
class EngineReadbackQueue;
struct EngineReadbackShared;

class alignas(64) EngineReadbackJobBase : boost::noncopyable {
public:
    enum State : std::uint32_t { Created = 0, Issued = 1, Arrived = 2, Processed = 3, Settled = 4, Cancelled = 5 };

    explicit EngineReadbackJobBase(EngineCachedSurface& surface);
    virtual void execute() = 0;
    // Releases the reserved bytes and the read-back handle.
    virtual ~EngineReadbackJobBase();
    // On the render thread; may append follow-up jobs.
    virtual void finish(std::vector<EngineReadbackJobBase*>& followUps) = 0;
    // The render thread needs the surface's data now.
    virtual void settleNow() = 0;
    // The read-back bytes arrived; hands them to a worker.
    virtual void process(const std::uint8_t* data, std::uint64_t rowPitch) = 0;

    // The surface's storage changed or went: the job forgets it.
    void cancel();
    void detach();
    // Reserves n more bytes on the queue (the surface was evicted meanwhile).
    void addBytes(std::uint64_t n);
    void complete();

    std::uint32_t state() const { return state_.load(); }
    std::uint32_t exchangeState(std::uint32_t value) { return state_.exchange(value); }
    EngineCachedSurface* surface() const { return surface_; }
    EngineReadbackQueue& queue() const { return *queue_; }
    std::uint64_t expectedBytes() const { return expectedBytes_; }
    std::uint64_t extraBytes() const { return extraBytes_; }

protected:
    // Issues the read-back of a texture region; false when the GL layer
    // refused it (the job then completes without data).
    bool startReadback(NYLpp::Texture& texture, std::array<std::uint32_t, 2> size);

    std::atomic<std::uint32_t> state_{Created};
    alignas(64) EngineCachedSurface* surface_;
    EngineReadbackQueue* queue_;
    std::shared_ptr<EngineReadbackShared> shared_;
    bool orphaned_ = false;
    std::uint64_t extraBytes_ = 0;
    NYLpp::PixelDataHandle pixels_;
    std::uint64_t expectedBytes_ = 0;
};

class EngineReadbackJobEvict final : public EngineReadbackJobBase {
public:
    explicit EngineReadbackJobEvict(EngineCachedSurface& surface);
    void execute() override;
    void finish(std::vector<EngineReadbackJobBase*>& followUps) override;
    void settleNow() override;
    void process(const std::uint8_t* data, std::uint64_t rowPitch) override;

    bool evictsAtlas() const { return evictAtlas_; }
    const CompressedAlignedBuffer& compressed() const { return compressed_; }

private:
    void work(const std::uint8_t* data, std::uint64_t rowPitch);
    void handOver();

    std::uint64_t rowBytes_ = 0;
    std::uint32_t rows_ = 0;
    AlignedByteBuffer raw_;
    CompressedAlignedBuffer compressed_;
    bool evictAtlas_ = false;
};

class EngineReadbackJobPack final : public EngineReadbackJobBase {
public:
    explicit EngineReadbackJobPack(EngineCachedSurface& surface);
    ~EngineReadbackJobPack() override;
    void execute() override;
    void finish(std::vector<EngineReadbackJobBase*>& followUps) override;
    void settleNow() override { cancel(); }
    void process(const std::uint8_t* data, std::uint64_t rowPitch) override;

    EngineBlockLayout& layout() const { return *layout_; }
    const EngineBlockRect& contentRect() const { return contentRect_; }

private:
    void work(const std::uint8_t* data);

    std::unique_ptr<EngineBlockLayout> layout_;
    NYLpp::PixelFormat format_;
    std::uint32_t pixelCount_;
    NYLpp::Texture analysisTexture_;
    EngineBlockRect contentRect_;
};

// What the queue shares with its jobs across threads: the completed list
// under its mutex, and whether the queue is gone.
struct EngineReadbackShared {
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<EngineReadbackJobBase*> completed;
    bool waiting = false;
    bool closed = false;
};

class EngineReadbackQueue : boost::noncopyable {
public:
    static constexpr std::uint64_t defaultPendingLimit = 0x20000000;
    static constexpr std::int32_t maxInFlight = 128;
    // How long the render thread waits for completions before it goes on
    // over the limits rather than hang (a driver that never delivers).
    static constexpr std::chrono::milliseconds waitLimit{10000};

    EngineReadbackQueue(EngineGpuResources& resources, std::uint64_t pendingLimit = defaultPendingLimit);
    // Waits (bounded) for the jobs in flight and destroys them unfinished;
    // jobs still out after the limit destroy themselves when they complete.
    ~EngineReadbackQueue();

    void enqueue(EngineReadbackJobBase* job);
    void reserveBytes(std::uint64_t n);
    void releaseBytes(std::uint64_t n);
    void jobGone();
    // Any thread.
    void complete(EngineReadbackJobBase* job);
    // Finishes the completed jobs and starts their follow-ups.
    void poll();
    NYLpp::Texture takeAnalysisTexture();
    void returnAnalysisTexture(NYLpp::Texture texture);

    EngineGpuResources& resources() const { return *resources_; }
    const std::shared_ptr<EngineReadbackShared>& shared() const { return shared_; }
    std::uint64_t pendingBytes() const { return pendingBytes_; }
    std::uint64_t pendingLimit() const { return pendingLimit_; }
    std::int32_t inFlight() const { return inFlight_; }
    std::size_t spareTextureCount() const { return spareTextures_.size(); }

private:
    // Flushes GL work and waits, in steps of a millisecond, until a job
    // completed or the wait limit passed; false on time-out.
    bool waitForCompletion();

    EngineGpuResources* resources_;
    std::shared_ptr<EngineReadbackShared> shared_;
    std::uint64_t pendingBytes_ = 0;
    std::uint64_t pendingLimit_;
    std::int32_t inFlight_ = 0;
    boost::circular_buffer<NYLpp::Texture> spareTextures_{128};
};

// The thread pool that processes read-back bytes and other background work
// of the engine: the program's Qt pool when the executors are installed,
// else the futures library's system pool.
void postToEngineWorkers(std::function<void()> work);
ondrax::executor_function engineWorkerExecutor();

} // namespace Zdk::PaintEngine
