#pragma once
// Asynchronous read-backs: a PixelData block owns the destination of one
// GPU copy (room in the storage's persistently mapped pack ring, or a pack
// buffer of its own), runs its completion callback once the copy's fence has
// signalled, and keeps a CPU copy of the bytes while any user holds it.
// The queue groups blocks into fenced batches and completes them in order.
#include "gl/nylpp/UploadRing.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <thread>
#include <utility>

namespace Zdk::NYLpp {

class ThreadLocalStorage;

// An owned GL buffer name, deleted when reset.
class BufferName {
public:
    BufferName() = default;
    explicit BufferName(std::uint32_t name) : engaged_(true), name_(name) {}
    BufferName(BufferName&& other) noexcept : engaged_(other.engaged_), name_(std::exchange(other.name_, 0)) {}
    BufferName& operator=(BufferName&& other) noexcept;
    ~BufferName() { reset(); }
    void reset();
    // Gives the name up without deleting it.
    std::uint32_t take() { engaged_ = false; return std::exchange(name_, 0); }
    bool engaged() const { return engaged_; }
    std::uint32_t name() const { return name_; }

private:
    bool engaged_ = false;
    std::uint32_t name_ = 0;
};

// Binds and maps a buffer for a scope; read-only for pack buffers.
class ScopedBufferMap {
public:
    ScopedBufferMap(std::uint32_t name, std::uint32_t target);
    ~ScopedBufferMap() { reset(); }
    ScopedBufferMap(const ScopedBufferMap&) = delete;
    ScopedBufferMap& operator=(const ScopedBufferMap&) = delete;
    void reset();
    const std::uint8_t* pointer() const { return pointer_; }

private:
    bool mapped_ = false;
    std::uint32_t target_;
    const std::uint8_t* pointer_ = nullptr;
};

class PixelData {
public:
    using Callback = std::function<void(const std::uint8_t* pixels, std::uint64_t rowPitch)>;

    PixelData(ThreadLocalStorage& storage, Callback onComplete, std::uint64_t size, std::uint64_t rowPitch);
    ~PixelData();
    PixelData(const PixelData&) = delete;
    PixelData& operator=(const PixelData&) = delete;

    void addRef() { ++useCount_; }
    void release();
    // The copied bytes and the row pitch, waiting for completion first. On a
    // thread other than the owner's an incomplete block is refused
    // (std::logic_error): only the owner's context can finish it.
    std::pair<const std::uint8_t*, std::uint64_t> data();
    BufferName complete();
    bool isComplete() const { return (state_.load() & 2) != 0; }
    bool isDisposable() const { return state_.load() == 3; }
    std::uint64_t size() const { return size_; }
    std::uint64_t rowPitch() const { return rowPitch_; }
    ThreadLocalStorage& storage() const { return *storage_; }

    // Set by the storage.
    const std::uint8_t* ringData = nullptr;
    std::uint64_t ringBytes = 0;
    BufferName ownBuffer;
    bool submitted = false;

private:
    ThreadLocalStorage* storage_;
    std::thread::id owner_;
    Callback onComplete_;
    std::atomic<std::uint32_t> state_{0};
    std::int32_t useCount_ = 0;
    std::uint64_t size_;
    std::uint64_t rowPitch_;
    std::uint8_t* copy_ = nullptr;
};

// A use of a block, dropped when the handle goes.
class PixelDataHandle {
public:
    PixelDataHandle() = default;
    // Takes over one use the caller holds.
    explicit PixelDataHandle(PixelData* data) : data_(data) {}
    PixelDataHandle(const PixelDataHandle& other) : data_(other.data_) { if (data_) data_->addRef(); }
    PixelDataHandle(PixelDataHandle&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
    PixelDataHandle& operator=(PixelDataHandle other) noexcept { std::swap(data_, other.data_); return *this; }
    ~PixelDataHandle() { if (data_) data_->release(); }
    PixelData* operator->() const { return data_; }
    PixelData* get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    PixelData* data_ = nullptr;
};

class ReadbackQueue {
public:
    ReadbackQueue() = default;
    ~ReadbackQueue();
    ReadbackQueue(const ReadbackQueue&) = delete;
    ReadbackQueue& operator=(const ReadbackQueue&) = delete;

    void setCapacity(std::uint64_t bytes);
    void initialise();
    bool isInitialised() const { return initialised_; }
    // Room in the pack ring, or an own buffer; returns (buffer, offset).
    std::pair<std::uint32_t, std::uint64_t> reservePackRange(PixelData& data, std::uint64_t size);
    void submit(std::list<PixelData>::iterator first, std::list<PixelData>::iterator last);
    bool poll();
    // Waits for the oldest batch; false when its fence did not signal within
    // `timeoutNs`.
    bool waitOldest(std::uint64_t timeoutNs);
    bool hasPendingBatches() const { return !pending_.empty(); }
    const RingAllocator& ring() const { return ring_; }

private:
    struct Batch {
        std::list<PixelData>::iterator first;
        std::list<PixelData>::iterator last;
        GLsync sync;
    };
    RingAllocator ring_;
    bool initialised_ = false;
    std::uint32_t packBuffer_ = 0;
    std::deque<Batch> pending_;
};

} // namespace Zdk::NYLpp
