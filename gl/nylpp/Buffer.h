#pragma once
// The GL abstraction's GPU buffer: fixed size, owned through a thread
// storage, filled from memory, staging memory or a caller function, copied
// between buffers and used as a pixel-pack target. No operation leaves a
// buffer bound.
#include "gl/nylpp/UploadRing.h"

#include <cstdint>
#include <functional>

namespace Zdk::NYLpp {

class Texture;
class ThreadLocalStorage;
struct TextureRegion;

// Binds a buffer to a target for a scope (nothing to undo with target -1).
class BufferBinding {
public:
    BufferBinding(std::uint32_t target, std::uint32_t name);
    ~BufferBinding();
    BufferBinding(const BufferBinding&) = delete;
    BufferBinding& operator=(const BufferBinding&) = delete;

private:
    std::uint32_t target_;
};

struct StagingSlice {
    StagingAllocation* allocation = nullptr;
    std::uint64_t offset = 0;
    std::uint8_t* data() const { return allocation->data() + offset; }
};

class Buffer {
public:
    using Initialiser = std::function<void(std::uint8_t* destination)>;
    static constexpr std::uint64_t whole = ~std::uint64_t(0);

    Buffer() = default;
    Buffer(ThreadLocalStorage& storage, std::uint64_t flags, std::uint64_t size, const void* data = nullptr);
    Buffer(ThreadLocalStorage& storage, std::uint64_t flags, std::uint64_t size, const Initialiser& initialiser);
    Buffer(ThreadLocalStorage& storage, std::uint64_t flags, std::uint64_t size, const StagingSlice& slice);
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;
    ~Buffer() { release(); }

    void release();
    void setData(const void* data, std::uint64_t offset = 0, std::uint64_t size = whole);
    void write(const StagingSlice& slice, std::uint64_t offset = 0, std::uint64_t size = whole);
    void update(const Initialiser& initialiser, std::uint64_t offset = 0, std::uint64_t size = whole);
    void copyFrom(const Buffer& source, std::uint64_t dstOffset = 0, std::uint64_t srcOffset = 0,
                  std::uint64_t size = whole);
    void readPixels(const Texture& texture, const TextureRegion& box, std::uint64_t offset, std::uint64_t rowPitch);
    void readTexture(const Texture& texture, std::uint64_t offset, std::uint64_t rowPitch);
    void rebindOwner(ThreadLocalStorage& storage);

    std::uint32_t name() const { return name_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t flags() const { return flags_; }
    bool isEmpty() const { return storage_ == nullptr; }

private:
    void create(const void* data);

    ThreadLocalStorage* storage_ = nullptr;
    std::uint64_t flags_ = 0;
    std::uint64_t size_ = 0;
    std::uint32_t name_ = ~0u;
};

} // namespace Zdk::NYLpp
