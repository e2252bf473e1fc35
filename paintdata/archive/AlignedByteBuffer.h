#pragma once

#include <cstddef>
#include <cstdint>

namespace Zdk {

// An exactly sized, aligned block of bytes (no spare capacity), for data that
// waits in memory: evicted GPU surfaces, engine cache data, texture pages.
class AlignedByteBuffer {
public:
    static constexpr std::size_t kDefaultAlignment = 64;

    AlignedByteBuffer() = default;
    AlignedByteBuffer(AlignedByteBuffer&& other) noexcept;
    AlignedByteBuffer& operator=(AlignedByteBuffer&& other) noexcept;
    AlignedByteBuffer(const AlignedByteBuffer&) = delete;
    AlignedByteBuffer& operator=(const AlignedByteBuffer&) = delete;
    ~AlignedByteBuffer();

    void swap(AlignedByteBuffer& other) noexcept;

    // Keeps the block (and its bytes) when the size is unchanged; otherwise a
    // new block with undefined contents, or none for size 0. Throws
    // std::bad_alloc when the block cannot be allocated.
    void resize(std::uint64_t size, std::size_t alignment = kDefaultAlignment);
    void assign(const void* source, std::uint64_t size);
    // Packs `rowCount` rows of `rowLength` bytes, `stride` bytes apart in the source.
    void assignRows(const void* source, std::uint64_t rowLength, std::uint64_t stride, std::uint64_t rowCount);

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::uint64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
};

} // namespace Zdk
