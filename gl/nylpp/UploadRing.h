#pragma once
// Staging memory for uploads: a persistently mapped unpack buffer used as a
// ring, with fences marking how far the GPU has consumed it, and 64-byte
// aligned heap memory whenever the ring cannot serve a request.
#include <GL/glew.h>

#include <cstdint>
#include <deque>
#include <list>

namespace Zdk::NYLpp {

class ThreadLocalStorage;

// The byte ring shared by the upload ring and the read-back queue.
struct RingAllocator {
    std::uint64_t capacity = 0;
    std::uint8_t* mapped = nullptr;
    std::uint64_t tail = 0;
    std::uint64_t used = 0;

    struct Reservation {
        bool ok = false;
        std::uint64_t offset = 0;
        std::uint64_t reserved = 0; // includes a skipped end of the buffer
    };
    Reservation allocate(std::uint64_t n);
    void free(std::uint64_t n);
    std::uint64_t head() const { return capacity ? (tail + used) % capacity : 0; }
};

// Transient upload memory of one storage.
class StagingAllocation {
public:
    StagingAllocation(ThreadLocalStorage& storage, std::uint64_t size);
    StagingAllocation(StagingAllocation&& other) noexcept;
    StagingAllocation& operator=(StagingAllocation&&) = delete;
    ~StagingAllocation();

    std::uint8_t* data() const { return data_; }
    std::uint64_t size() const { return size_; }
    bool livesInRing() const { return inRing_; }
    ThreadLocalStorage* storage() const { return storage_; }

private:
    friend class UploadRing;
    ThreadLocalStorage* storage_;
    std::uint64_t size_;
    std::uint8_t* data_ = nullptr;
    bool inRing_ = false;
    std::list<StagingAllocation*>::iterator live_;
};

class UploadRing {
public:
    UploadRing();
    ~UploadRing();
    UploadRing(const UploadRing&) = delete;
    UploadRing& operator=(const UploadRing&) = delete;

    void setCapacity(std::uint64_t bytes) { ring_.capacity = bytes; }
    bool allocate(StagingAllocation& allocation);
    void unlink(StagingAllocation& allocation);
    void relink(StagingAllocation& from, StagingAllocation& to);
    bool maybeFence(std::uint64_t divisor);
    void finishFence();
    std::uint32_t buffer() const { return buffer_; }
    const RingAllocator& ring() const { return ring_; }
    std::size_t fenceCount() const { return fences_.size(); }

private:
    struct Fence {
        std::uint64_t offset;
        GLsync sync;
    };
    void retireSignalled();
    bool fenceAt(std::uint64_t boundary, std::uint64_t divisor);

    RingAllocator ring_;
    std::uint32_t buffer_ = 0;
    bool hasStorage_ = false;
    std::deque<Fence> fences_;
    // Allocations holding ring room, oldest first. Room is given back only
    // by retiring fences, which cover what lies before the oldest of them.
    std::list<StagingAllocation*> live_;
};

} // namespace Zdk::NYLpp
