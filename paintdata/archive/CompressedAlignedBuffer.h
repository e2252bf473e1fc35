#pragma once
// Aligned blocks that keep their bytes LZ4-compressed when that pays.
#include "paintdata/archive/AlignedByteBuffer.h"

#include <cstdint>

namespace Zdk {

enum class CompressionKind : std::uint32_t {
    None = 0,
    // One block of LZ4's default compressor.
    Lz4 = 17,
    // One block of LZ4's high-compression compressor at level 9.
    Lz4Hc = 33,
};

// The work area in which a compression is tried before a block takes its
// result; it grows and is reused across attempts, never shrinks.
class CompressionScratch {
public:
    // The largest input one LZ4 block accepts.
    static constexpr std::uint64_t kMaxInputSize = 0x7E000000;

    // Compresses into the work area, into at most `capacity` bytes (the input
    // size when 0). False, with both lengths 0, when the block would not fit.
    bool compress(const void* source, std::uint64_t size, CompressionKind kind, std::uint64_t capacity);
    // Expands an LZ4 block into at most `uncompressedSize` bytes; the number of
    // bytes produced, negative for a malformed block.
    static std::int64_t decompressBlock(void* destination, std::uint64_t uncompressedSize, CompressionKind kind,
                                        const void* block, std::uint64_t blockLength);

    CompressionKind kind() const { return kind_; }
    const AlignedByteBuffer& work() const { return work_; }
    std::uint64_t compressedLength() const { return compressedLength_; }
    std::uint64_t uncompressedSize() const { return uncompressedSize_; }

private:
    CompressionKind kind_ = CompressionKind::None;
    AlignedByteBuffer work_;
    std::uint64_t compressedLength_ = 0;
    std::uint64_t uncompressedSize_ = 0;
};

class CompressedAlignedBuffer {
public:
    CompressedAlignedBuffer() = default;
    CompressedAlignedBuffer(CompressedAlignedBuffer&& other) noexcept;
    CompressedAlignedBuffer& operator=(CompressedAlignedBuffer&& other) noexcept;
    CompressedAlignedBuffer(const CompressedAlignedBuffer&) = delete;
    CompressedAlignedBuffer& operator=(const CompressedAlignedBuffer&) = delete;

    void fromBytes(const void* source, std::uint64_t size);
    void fromRows(const void* source, std::uint64_t rowLength, std::uint64_t stride, std::uint64_t rowCount);
    void fromBuffer(AlignedByteBuffer&& buffer);
    // Takes the result of a successful CompressionScratch::compress.
    void assignCompressed(const CompressionScratch& scratch);
    // Compressed when the block comes out shorter than the input, else stored
    // as is; a kind other than None, Lz4 and Lz4Hc changes nothing.
    void compressFrom(const void* source, std::uint64_t size, CompressionKind kind);
    // Writes the uncompressed bytes; the destination must hold uncompressedSize().
    // False when a compressed block does not expand to exactly that size.
    bool decompressTo(void* destination) const;
    void reset();

    CompressionKind kind() const { return kind_; }
    const AlignedByteBuffer& bytes() const { return bytes_; }
    std::uint64_t uncompressedSize() const { return uncompressedSize_; }

private:
    CompressionKind kind_ = CompressionKind::None;
    AlignedByteBuffer bytes_;
    std::uint64_t uncompressedSize_ = 0;
};

} // namespace Zdk
