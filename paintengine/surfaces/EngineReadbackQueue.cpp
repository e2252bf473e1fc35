#include "paintengine/surfaces/EngineReadbackQueue.h"

#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/surfaces/EngineBlockLayout.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/surfaces/EngineCachedSurface.h"
#include "paintengine/surfaces/EngineSurfaceCache.h"

#include "gl/nylpp/ThreadLocalStorage.h"
#include "ondrax/executor_table.h"
#include "ondrax/thread_pool.h"
#include "zdkqt/DebugStreams.h"

#include <algorithm>
#include <cstring>

namespace Zdk::PaintEngine {

ondrax::executor_function engineWorkerExecutor()
{
    ondrax::executor_function executor = ondrax::executorFor(ondrax::ExecutorKind::ThreadPool);
    return executor ? executor : ondrax::default_executor();
}

void postToEngineWorkers(std::function<void()> work)
{
    engineWorkerExecutor()(ondrax::task<void()>(std::move(work)));
}

namespace {

// Completes a job when the worker task that holds it is destroyed without
// having run (a pool shut down), so that no job stays in flight for ever.
struct CompleteIfDropped {
    EngineReadbackJobBase* job;
    explicit CompleteIfDropped(EngineReadbackJobBase* job) : job(job) {}
    CompleteIfDropped(CompleteIfDropped&& other) noexcept : job(std::exchange(other.job, nullptr)) {}
    CompleteIfDropped(const CompleteIfDropped&) = delete;
    ~CompleteIfDropped()
    {
        if (job)
            job->complete();
    }
    EngineReadbackJobBase* take() { return std::exchange(job, nullptr); }
};

template <class Work>
void postJobWork(EngineReadbackJobBase* job, Work work)
{
    auto guard = std::make_shared<CompleteIfDropped>(job);
    postToEngineWorkers([guard, work]() mutable {
        if (EngineReadbackJobBase* j = guard->take())
            work(j);
    });
}

} // namespace

// --- jobs ---

EngineReadbackJobBase::EngineReadbackJobBase(EngineCachedSurface& surface)
    : surface_(&surface), queue_(&surface.cache()->queue()), shared_(surface.cache()->queue().shared())
{
}

EngineReadbackJobBase::~EngineReadbackJobBase()
{
    if (orphaned_)
        return;
    if (expectedBytes_ + extraBytes_ != 0)
        queue_->releaseBytes(expectedBytes_ + extraBytes_);
    queue_->jobGone();
}

void EngineReadbackJobBase::cancel()
{
    state_.exchange(Cancelled);
    detach();
}

void EngineReadbackJobBase::detach()
{
    if (surface_ && surface_->job() == this)
        surface_->setJob(nullptr);
    surface_ = nullptr;
}

void EngineReadbackJobBase::addBytes(std::uint64_t n)
{
    extraBytes_ += n;
    queue_->reserveBytes(n);
}

void EngineReadbackJobBase::complete()
{
    std::unique_lock lock(shared_->mutex);
    if (shared_->closed) {
        lock.unlock();
        orphaned_ = true;
        delete this;
        return;
    }
    shared_->completed.push_back(this);
    if (shared_->waiting)
        shared_->condition.notify_all();
}

bool EngineReadbackJobBase::startReadback(NYLpp::Texture& texture, std::array<std::uint32_t, 2> size)
{
    state_.store(Issued);
    try {
        pixels_ = texture.readbackAsync(NYLpp::TextureRegion::rect(0, 0, size[0], size[1]),
                                        [this](const std::uint8_t* data, std::uint64_t rowPitch) {
                                            if (state_.exchange(Arrived) == Issued)
                                                process(data, rowPitch);
                                            else
                                                complete();
                                        });
    } catch (const std::exception& e) {
        dbgError(QStringLiteral("EngineReadbackJob")) << "read-back refused:" << e.what();
        state_.store(Processed);
        return false;
    }
    return true;
}

// --- eviction ---

EngineReadbackJobEvict::EngineReadbackJobEvict(EngineCachedSurface& surface) : EngineReadbackJobBase(surface)
{
    EngineBlockLayout* layout = surface.blockLayout();
    NYLpp::Texture2DDesc desc = surface.texture().desc2D();
    if (layout && !layout->atlasTexture.isEmpty()) {
        evictAtlas_ = true;
        layout->atlasEvicted = true;
        desc = layout->atlasTexture.desc2D();
    }
    rowBytes_ = std::uint64_t(desc.width) * NYLpp::bytesPerPixel(desc.format);
    rows_ = desc.height;
    expectedBytes_ = rowBytes_ * rows_;
}

void EngineReadbackJobEvict::execute()
{
    EngineCachedSurface* surface = surface_;
    NYLpp::Texture* source = nullptr;
    if (surface)
        source = evictAtlas_ ? &surface->blockLayout()->atlasTexture : &surface->texture();
    if (!source || source->isEmpty()) {
        state_.store(Processed);
        complete();
        return;
    }
    const auto size = source->size();
    if (!startReadback(*source, {size[0], size[1]})) {
        // The texture stays: without its bytes in CPU memory it is the only copy.
        complete();
        return;
    }
    source->release();
}

void EngineReadbackJobEvict::process(const std::uint8_t* data, std::uint64_t rowPitch)
{
    postJobWork(this, [data, rowPitch](EngineReadbackJobBase* job) {
        static_cast<EngineReadbackJobEvict*>(job)->work(data, rowPitch);
    });
}

void EngineReadbackJobEvict::work(const std::uint8_t* data, std::uint64_t rowPitch)
{
    if (state_.load() == Arrived) {
        raw_.assignRows(data, rowBytes_, rowPitch, rows_);
        CompressionScratch scratch;
        if (scratch.compress(raw_.data(), raw_.size(), CompressionKind::Lz4, raw_.size()) && state_.load() == Arrived)
            compressed_.assignCompressed(scratch);
    }
    if (compressed_.uncompressedSize() != 0 || state_.load() != Arrived)
        raw_.resize(0);
    std::uint32_t expected = Arrived;
    state_.compare_exchange_strong(expected, Processed);
    complete();
}

void EngineReadbackJobEvict::handOver()
{
    EngineCachedSurface* surface = surface_;
    if (compressed_.uncompressedSize() != 0)
        surface->cpuCopy() = std::move(compressed_);
    else if (!raw_.empty())
        surface->cpuCopy().fromBuffer(std::move(raw_));
    surface->accountCpuStorage();
}

void EngineReadbackJobEvict::finish(std::vector<EngineReadbackJobBase*>&)
{
    if (!surface_)
        return;
    handOver();
    detach();
}

void EngineReadbackJobEvict::settleNow()
{
    const std::uint32_t previous = state_.exchange(Settled);
    EngineCachedSurface* surface = surface_;
    if (!surface) {
        return;
    }
    if (previous == Issued || previous == Arrived) {
        if (pixels_) {
            const auto [data, pitch] = pixels_->data();
            if (data)
                surface->cpuCopy().fromRows(data, rowBytes_, pitch, rows_);
        }
        surface->accountCpuStorage();
    } else if (previous == Processed) {
        handOver();
    }
    detach();
}

// --- packing ---

EngineReadbackJobPack::EngineReadbackJobPack(EngineCachedSurface& surface)
    : EngineReadbackJobBase(surface), format_(surface.format())
{
    const auto size = surface.size();
    const auto tile = surface.tileSize();
    layout_ = std::make_unique<EngineBlockLayout>(std::max(tile[0], size[0]), std::max(tile[1], size[1]),
                                                  surface.bounds());
    pixelCount_ = std::uint32_t(size[0]) * std::uint32_t(size[1]);
    expectedBytes_ = std::uint64_t(layout_->wordsPerRow()) * layout_->gridHeight() * 4;
}

EngineReadbackJobPack::~EngineReadbackJobPack() = default;

void EngineReadbackJobPack::execute()
{
    EngineCachedSurface* surface = surface_;
    if (!surface || surface->texture().isEmpty() || layout_->gridWidth() == 0 || layout_->gridHeight() == 0) {
        state_.store(Processed);
        complete();
        return;
    }
    analysisTexture_ = queue_->takeAnalysisTexture();
    const std::int32_t bs = layout_->blockSize();
    const auto origin = surface->origin();
    const std::array<std::int32_t, 2> offset{origin[0] - layout_->originX() * bs, origin[1] - layout_->originY() * bs};
    analyseBlocks(queue_->resources(), analysisTexture_, surface->texture(), offset, blockGridOf(*layout_),
                  queue_->resources().deviceFlag);
    if (!startReadback(analysisTexture_, {layout_->wordsPerRow(), layout_->gridHeight()}))
        complete();
}

void EngineReadbackJobPack::process(const std::uint8_t* data, std::uint64_t rowPitch)
{
    postJobWork(this, [data, rowPitch](EngineReadbackJobBase* job) {
        auto* self = static_cast<EngineReadbackJobPack*>(job);
        if (self->state_.load() == Arrived) {
            const std::uint32_t words = self->layout_->wordsPerRow();
            for (std::uint32_t y = 0; y < self->layout_->gridHeight(); ++y)
                std::memcpy(self->layout_->contentMap() + std::size_t(y) * words, data + y * rowPitch, words * 4u);
            self->contentRect_ = self->layout_->allocate(self->pixelCount_, self->format_);
            std::uint32_t expected = Arrived;
            self->state_.compare_exchange_strong(expected, Processed);
        }
        self->complete();
    });
}

void EngineReadbackJobPack::finish(std::vector<EngineReadbackJobBase*>& followUps)
{
    if (!analysisTexture_.isEmpty())
        queue_->returnAnalysisTexture(std::move(analysisTexture_));
    if (!surface_ || state_.load() != Processed)
        return;
    EngineCachedSurface* surface = surface_;
    detach();
    if (!layout_->hasAtlasLayout()) {
        surface->setFlag(EngineCachedSurface::NotPackable, true);
    } else {
        const bool croppable = !(surface->flags() & EngineCachedSurface::ExternalStorage);
        NYLpp::ThreadLocalStorage& storage = queue_->resources().storage();
        if (surface->pinCount() != 0) {
            layout_->uploadLayout(storage);
            surface->setBlockLayout(std::move(layout_));
        } else if (croppable && contentRect_.isEmpty()) {
            if (surface->state() == EngineCachedSurface::Evicted) {
                queue_->releaseBytes(extraBytes_);
                extraBytes_ = 0;
            }
            surface->dropStorage();
            return;
        } else {
            layout_->uploadLayout(storage);
            EngineBlockLayout* layout = layout_.get();
            surface->setBlockLayout(std::move(layout_));
            if (surface->state() == EngineCachedSurface::TextureStorage)
                surface->packNow();
            const EngineBlockRect grid = layout->gridRect();
            if (croppable && !(contentRect_ == EngineBlockRect{0, 0, layout->gridWidth(), layout->gridHeight()})) {
                const std::uint32_t bs = std::uint32_t(layout->blockSize());
                EngineRect crop = EngineRect::empty();
                if (!contentRect_.isEmpty()) {
                    crop = EngineRect{std::int32_t((contentRect_.x0 + grid.x0) * bs),
                                      std::int32_t((contentRect_.y0 + grid.y0) * bs),
                                      std::int32_t((contentRect_.x1 + grid.x0) * bs),
                                      std::int32_t((contentRect_.y1 + grid.y0) * bs)};
                }
                surface->setBounds(crop.intersected(surface->bounds()));
            }
        }
    }
    if (surface->state() == EngineCachedSurface::Evicted) {
        if (surface->pinCount() == 0 && !surface->job()) {
            EngineReadbackJobBase* evict = surface->makeEvictJob();
            followUps.push_back(evict);
            extraBytes_ -= std::min(extraBytes_, evict->expectedBytes());
        }
        queue_->releaseBytes(extraBytes_);
        extraBytes_ = 0;
    }
}

// --- the queue ---

EngineReadbackQueue::EngineReadbackQueue(EngineGpuResources& resources, std::uint64_t pendingLimit)
    : resources_(&resources), shared_(std::make_shared<EngineReadbackShared>()), pendingLimit_(pendingLimit)
{
    shared_->completed.reserve(128);
}

EngineReadbackQueue::~EngineReadbackQueue()
{
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (inFlight_ > 0 && std::chrono::steady_clock::now() < deadline) {
        waitForCompletion();
        std::vector<EngineReadbackJobBase*> taken;
        {
            std::lock_guard lock(shared_->mutex);
            taken.swap(shared_->completed);
        }
        for (EngineReadbackJobBase* job : taken) {
            job->detach();
            delete job;
        }
    }
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    for (EngineReadbackJobBase* job : shared_->completed)
        delete job;
    shared_->completed.clear();
}

bool EngineReadbackQueue::waitForCompletion()
{
    NYLpp::ThreadLocalStorage& storage = resources_->storage();
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    storage.flush();
    storage.flush();
    std::unique_lock lock(shared_->mutex);
    while (shared_->completed.empty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        shared_->waiting = true;
        shared_->condition.wait_for(lock, std::chrono::milliseconds(1));
        shared_->waiting = false;
        lock.unlock();
        // Read-back data is delivered when this thread polls its GL storage.
        storage.flush();
        storage.poll();
        lock.lock();
    }
    return true;
}

void EngineReadbackQueue::enqueue(EngineReadbackJobBase* job)
{
    poll();
    reserveBytes(job->expectedBytes());
    ++inFlight_;
    while (inFlight_ > maxInFlight) {
        if (!waitForCompletion()) {
            dbgError(QStringLiteral("EngineReadbackQueue")) << "read-backs did not complete in time; going on over the limit";
            break;
        }
        poll();
    }
    if (job->state() != EngineReadbackJobBase::Created) {
        job->detach();
        delete job;
    } else {
        job->execute();
    }
}

void EngineReadbackQueue::reserveBytes(std::uint64_t n)
{
    pendingBytes_ += n;
    while (inFlight_ > 0 && pendingBytes_ > pendingLimit_) {
        if (!waitForCompletion()) {
            dbgError(QStringLiteral("EngineReadbackQueue")) << "read-backs did not complete in time; going on over the limit";
            break;
        }
        poll();
    }
}

void EngineReadbackQueue::releaseBytes(std::uint64_t n)
{
    pendingBytes_ -= std::min(pendingBytes_, n);
}

void EngineReadbackQueue::jobGone()
{
    if (inFlight_ > 0)
        --inFlight_;
}

void EngineReadbackQueue::complete(EngineReadbackJobBase* job)
{
    job->complete();
}

void EngineReadbackQueue::poll()
{
    resources_->storage().poll();
    std::vector<EngineReadbackJobBase*> taken;
    {
        std::lock_guard lock(shared_->mutex);
        taken.swap(shared_->completed);
    }
    std::vector<EngineReadbackJobBase*> followUps;
    for (EngineReadbackJobBase* job : taken) {
        job->finish(followUps);
        delete job;
    }
    for (EngineReadbackJobBase* job : followUps) {
        ++inFlight_;
        if (job->state() == EngineReadbackJobBase::Created) {
            job->execute();
        } else {
            job->detach();
            delete job;
        }
    }
}

NYLpp::Texture EngineReadbackQueue::takeAnalysisTexture()
{
    if (!spareTextures_.empty()) {
        NYLpp::Texture t = std::move(spareTextures_.front());
        spareTextures_.pop_front();
        return t;
    }
    NYLpp::TextureDesc desc;
    desc.kind = NYLpp::TextureKind::Texture2D;
    desc.width = 8;
    desc.height = 128;
    desc.format = 75;
    desc.usage = resources_->deviceFlag ? 3u | NYLpp::UsageStorage : 5u;
    return NYLpp::Texture(resources_->storage(), desc);
}

void EngineReadbackQueue::returnAnalysisTexture(NYLpp::Texture texture)
{
    spareTextures_.push_back(std::move(texture));
}

} // namespace Zdk::PaintEngine
