#include "gl/nylpp/UploadRing.h"

#include "gl/base/GlDispatch.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <cstdlib>
#include <new>

namespace Zdk::NYLpp {

RingAllocator::Reservation RingAllocator::allocate(std::uint64_t n)
{
    if (n > capacity / 4 || capacity - used < n)
        return {};
    const std::uint64_t h = head();
    const std::uint64_t toEnd = capacity - h;
    if (toEnd >= n) {
        used += n;
        return {true, h, n};
    }
    if (tail >= n) {
        used += n + toEnd;
        return {true, 0, n + toEnd};
    }
    return {};
}

void RingAllocator::free(std::uint64_t n)
{
    if (capacity == 0)
        return;
    tail = (tail + n) % capacity;
    used -= std::min(used, n);
}

StagingAllocation::StagingAllocation(ThreadLocalStorage& storage, std::uint64_t size)
    : storage_(&storage)
    , size_(size)
{
    if (!storage.allocateStaging(*this)) {
        data_ = static_cast<std::uint8_t*>(std::aligned_alloc(64, std::max<std::uint64_t>(64, (size + 63) / 64 * 64)));
        if (!data_)
            throw std::bad_alloc();
    }
}

StagingAllocation::StagingAllocation(StagingAllocation&& other) noexcept
    : storage_(other.storage_)
    , size_(other.size_)
    , data_(other.data_)
    , inRing_(other.inRing_)
    , live_(other.live_)
{
    if (inRing_)
        storage_->uploadRing().relink(other, *this);
    other.data_ = nullptr;
    other.inRing_ = false;
}

StagingAllocation::~StagingAllocation()
{
    if (inRing_)
        storage_->uploadRing().unlink(*this);
    else
        std::free(data_);
}

UploadRing::UploadRing()
{
    gl().GenBuffers(1, &buffer_);
}

UploadRing::~UploadRing()
{
    const auto& g = gl();
    if (ring_.mapped) {
        g.BindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer_);
        g.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        g.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    for (StagingAllocation* allocation : live_)
        allocation->inRing_ = false, allocation->data_ = nullptr;
    live_.clear();
    for (auto& fence : fences_)
        g.DeleteSync(fence.sync);
    if (buffer_ != 0)
        g.DeleteBuffers(1, &buffer_);
}

void UploadRing::unlink(StagingAllocation& allocation)
{
    live_.erase(allocation.live_);
    allocation.inRing_ = false;
}

void UploadRing::relink(StagingAllocation& from, StagingAllocation& to)
{
    (void)from;
    *to.live_ = &to;
}

bool UploadRing::allocate(StagingAllocation& allocation)
{
    const std::uint64_t n = (allocation.size() + 15) / 16 * 16;
    if (4 * n >= ring_.capacity || !gl().BufferStorage)
        return false;
    const auto& g = gl();
    if (!hasStorage_) {
        constexpr GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        g.BindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer_);
        g.BufferStorage(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(ring_.capacity), nullptr, flags);
        ring_.mapped = static_cast<std::uint8_t*>(g.MapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, GLsizeiptr(ring_.capacity), flags));
        g.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        hasStorage_ = true;
    }
    if (!ring_.mapped)
        return false;
    maybeFence(2);
    auto reservation = ring_.allocate(n);
    if (!reservation.ok) {
        retireSignalled();
        reservation = ring_.allocate(n);
        if (!reservation.ok)
            return false;
    }
    allocation.data_ = ring_.mapped + reservation.offset;
    allocation.inRing_ = true;
    allocation.live_ = live_.insert(live_.end(), &allocation);
    return true;
}

void UploadRing::retireSignalled()
{
    const auto& g = gl();
    while (!fences_.empty()) {
        GLint status = 0;
        g.GetSynciv(fences_.front().sync, GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED)
            break;
        const std::uint64_t offset = fences_.front().offset;
        ring_.free(offset > ring_.tail ? offset - ring_.tail : offset + ring_.capacity - ring_.tail);
        g.DeleteSync(fences_.front().sync);
        fences_.pop_front();
    }
}

bool UploadRing::fenceAt(std::uint64_t boundary, std::uint64_t divisor)
{
    const std::uint64_t last = fences_.empty() ? ring_.tail : fences_.back().offset;
    if (!fences_.empty() && fences_.back().offset == boundary)
        return false;
    const std::uint64_t distance = boundary > last ? boundary - last : boundary + ring_.capacity - last;
    if (distance * divisor < ring_.capacity)
        return false;
    fences_.push_back({boundary, gl().FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)});
    gl().Flush();
    return true;
}

bool UploadRing::maybeFence(std::uint64_t divisor)
{
    if (ring_.used == 0)
        return false;
    std::uint64_t boundary = ring_.head();
    if (!live_.empty()) {
        boundary = std::uint64_t(live_.front()->data_ - ring_.mapped);
        if (boundary == ring_.tail)
            return false;
    }
    return fenceAt(boundary, divisor);
}

void UploadRing::finishFence()
{
    if (live_.empty()) {
        ring_.tail = 0;
        ring_.used = 0;
        for (auto& fence : fences_)
            gl().DeleteSync(fence.sync);
        fences_.clear();
        return;
    }
    const std::uint64_t boundary = std::uint64_t(live_.front()->data_ - ring_.mapped);
    if (ring_.used != 0 && boundary != ring_.tail)
        fenceAt(boundary, 8);
    while (fences_.size() > 1) {
        gl().DeleteSync(fences_.front().sync);
        fences_.pop_front();
    }
}

} // namespace Zdk::NYLpp
