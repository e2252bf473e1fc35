#include "gl/nylpp/Readback.h"

#include "gl/base/GlDispatch.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Zdk::NYLpp {

BufferName& BufferName::operator=(BufferName&& other) noexcept
{
    if (this != &other) {
        reset();
        engaged_ = other.engaged_;
        name_ = std::exchange(other.name_, 0);
    }
    return *this;
}

void BufferName::reset()
{
    if (engaged_) {
        if (name_ != 0)
            gl().DeleteBuffers(1, &name_);
        engaged_ = false;
        name_ = 0;
    }
}

ScopedBufferMap::ScopedBufferMap(std::uint32_t name, std::uint32_t target)
    : target_(target)
{
    gl().BindBuffer(target, name);
    const GLenum access = target == GL_PIXEL_PACK_BUFFER || target == GL_TRANSFORM_FEEDBACK_BUFFER ? GL_READ_ONLY
                                                                                                    : GL_WRITE_ONLY;
    pointer_ = static_cast<const std::uint8_t*>(gl().MapBuffer(target, access));
    mapped_ = true;
}

void ScopedBufferMap::reset()
{
    if (!mapped_)
        return;
    gl().UnmapBuffer(target_);
    gl().BindBuffer(target_, 0);
    mapped_ = false;
}

PixelData::PixelData(ThreadLocalStorage& storage, Callback onComplete, std::uint64_t size, std::uint64_t rowPitch)
    : storage_(&storage)
    , owner_(std::this_thread::get_id())
    , onComplete_(std::move(onComplete))
    , size_(size)
    , rowPitch_(rowPitch)
{
}

PixelData::~PixelData()
{
    ownBuffer.reset();
}

void PixelData::release()
{
    if (--useCount_ != 0)
        return;
    const std::uint32_t s = state_.fetch_or(1);
    if (s & 2) {
        std::free(copy_);
        copy_ = nullptr;
    }
}

std::pair<const std::uint8_t*, std::uint64_t> PixelData::data()
{
    if (!isComplete()) {
        if (std::this_thread::get_id() != owner_)
            throw std::logic_error("read-back pixels are finished on the thread that read them");
        storage_->waitForReadback(*this);
    }
    return {copy_, rowPitch_};
}

BufferName PixelData::complete()
{
    std::optional<ScopedBufferMap> map;
    const std::uint8_t* source = ringData;
    if (ownBuffer.engaged()) {
        map.emplace(ownBuffer.name(), GL_PIXEL_PACK_BUFFER);
        source = map->pointer();
    }
    const std::uint32_t s0 = state_.load();
    if (!(s0 & 1) && source) {
        copy_ = static_cast<std::uint8_t*>(std::aligned_alloc(64, std::max<std::uint64_t>(64, (size_ + 63) / 64 * 64)));
        if (!copy_)
            throw std::bad_alloc();
        std::memcpy(copy_, source, size_);
        source = copy_;
        map.reset();
    }
    Callback callback = std::move(onComplete_);
    onComplete_ = nullptr;
    BufferName result = std::move(ownBuffer);
    const std::uint32_t s1 = state_.fetch_or(2);
    // A failed mapping hands no bytes on: the callback is not run with a
    // null pointer.
    if (callback && source)
        callback(source, rowPitch_);
    if ((s1 & 1) && !(s0 & 1)) {
        std::free(copy_);
        copy_ = nullptr;
    }
    return result;
}

ReadbackQueue::~ReadbackQueue()
{
    const auto& g = gl();
    if (ring_.mapped) {
        g.BindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer_);
        g.UnmapBuffer(GL_PIXEL_PACK_BUFFER);
        g.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    for (auto& batch : pending_)
        g.DeleteSync(batch.sync);
    if (packBuffer_ != 0)
        g.DeleteBuffers(1, &packBuffer_);
}

void ReadbackQueue::setCapacity(std::uint64_t bytes)
{
    if (!initialised_)
        ring_.capacity = bytes;
}

void ReadbackQueue::initialise()
{
    if (initialised_)
        return;
    initialised_ = true;
    const auto& g = gl();
    if (ring_.capacity > 0 && g.BufferStorage) {
        constexpr GLbitfield flags = GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT;
        g.GenBuffers(1, &packBuffer_);
        g.BindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer_);
        g.BufferStorage(GL_PIXEL_PACK_BUFFER, GLsizeiptr(ring_.capacity), nullptr, flags);
        ring_.mapped = static_cast<std::uint8_t*>(g.MapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(ring_.capacity), flags));
        g.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
}

std::pair<std::uint32_t, std::uint64_t> ReadbackQueue::reservePackRange(PixelData& data, std::uint64_t size)
{
    if (packBuffer_ != 0 && ring_.mapped) {
        if (auto r = ring_.allocate(size); r.ok) {
            data.ringData = ring_.mapped + r.offset;
            data.ringBytes = r.reserved;
            return {packBuffer_, r.offset};
        }
    }
    const auto& g = gl();
    std::uint32_t name = 0;
    g.GenBuffers(1, &name);
    g.BindBuffer(GL_PIXEL_PACK_BUFFER, name);
    if (g.BufferStorage)
        g.BufferStorage(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size), nullptr, GL_MAP_READ_BIT);
    else
        g.BufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size), nullptr, GL_STREAM_READ);
    g.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    data.ownBuffer = BufferName(name);
    return {name, 0};
}

void ReadbackQueue::submit(std::list<PixelData>::iterator first, std::list<PixelData>::iterator last)
{
    pending_.push_back({first, last, gl().FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)});
    gl().Flush();
}

bool ReadbackQueue::poll()
{
    if (!initialised_)
        return false;
    const auto& g = gl();
    bool completed = false;
    std::uint64_t ringBytes = 0;
    std::vector<std::uint32_t> buffers;
    while (!pending_.empty()) {
        GLint status = 0;
        g.GetSynciv(pending_.front().sync, GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED)
            break;
        Batch batch = pending_.front();
        pending_.pop_front();
        for (auto it = batch.first;; ++it) {
            BufferName own = it->complete();
            // Deleted below with the others, in one call.
            if (const std::uint32_t name = own.take(); name != 0)
                buffers.push_back(name);
            ringBytes += std::exchange(it->ringBytes, 0);
            if (it == batch.last)
                break;
        }
        g.DeleteSync(batch.sync);
        completed = true;
    }
    if (!buffers.empty())
        g.DeleteBuffers(GLsizei(buffers.size()), buffers.data());
    if (ringBytes != 0)
        ring_.free(ringBytes);
    return completed;
}

bool ReadbackQueue::waitOldest(std::uint64_t timeoutNs)
{
    if (pending_.empty())
        return true;
    const GLenum result = gl().ClientWaitSync(pending_.front().sync, GL_SYNC_FLUSH_COMMANDS_BIT, timeoutNs);
    return result != GL_TIMEOUT_EXPIRED && result != GL_WAIT_FAILED;
}

} // namespace Zdk::NYLpp
