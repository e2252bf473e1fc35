#include "paintdata/archive/CompressedAlignedBuffer.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Zdk {
namespace {

constexpr int kHighCompressionLevel = 9;

} // namespace

bool CompressionScratch::compress(const void* source, std::uint64_t size, CompressionKind kind, std::uint64_t capacity)
{
    kind_ = kind;
    compressedLength_ = 0;
    uncompressedSize_ = 0;
    if (size > kMaxInputSize)
        return false;
    // LZ4 takes int capacities; a larger area could never be filled anyway.
    const std::uint64_t limit = std::min<std::uint64_t>(capacity ? capacity : size, std::numeric_limits<int>::max());
    if (work_.size() < limit)
        work_.resize(limit);
    const auto* from = static_cast<const char*>(source);
    auto* to = reinterpret_cast<char*>(work_.data());
    const int written = kind == CompressionKind::Lz4Hc
                            ? LZ4_compress_HC(from, to, int(size), int(limit), kHighCompressionLevel)
                            : LZ4_compress_default(from, to, int(size), int(limit));
    if (written <= 0)
        return false;
    compressedLength_ = std::uint64_t(written);
    uncompressedSize_ = size;
    return true;
}

std::int64_t CompressionScratch::decompressBlock(void* destination, std::uint64_t uncompressedSize, CompressionKind,
                                                 const void* block, std::uint64_t blockLength)
{
    if (uncompressedSize > std::uint64_t(std::numeric_limits<int>::max())
        || blockLength > std::uint64_t(std::numeric_limits<int>::max()))
        return -1;
    return LZ4_decompress_safe(static_cast<const char*>(block), static_cast<char*>(destination), int(blockLength),
                               int(uncompressedSize));
}

CompressedAlignedBuffer::CompressedAlignedBuffer(CompressedAlignedBuffer&& other) noexcept
    : kind_(std::exchange(other.kind_, CompressionKind::None))
    , bytes_(std::move(other.bytes_))
    , uncompressedSize_(std::exchange(other.uncompressedSize_, 0))
{
}

CompressedAlignedBuffer& CompressedAlignedBuffer::operator=(CompressedAlignedBuffer&& other) noexcept
{
    if (this != &other) {
        kind_ = std::exchange(other.kind_, CompressionKind::None);
        bytes_ = std::move(other.bytes_);
        uncompressedSize_ = std::exchange(other.uncompressedSize_, 0);
    }
    return *this;
}

void CompressedAlignedBuffer::fromBytes(const void* source, std::uint64_t size)
{
    kind_ = CompressionKind::None;
    bytes_.assign(source, size);
    uncompressedSize_ = size;
}

void CompressedAlignedBuffer::fromRows(const void* source, std::uint64_t rowLength, std::uint64_t stride,
                                       std::uint64_t rowCount)
{
    kind_ = CompressionKind::None;
    bytes_.assignRows(source, rowLength, stride, rowCount);
    uncompressedSize_ = bytes_.size();
}

void CompressedAlignedBuffer::fromBuffer(AlignedByteBuffer&& buffer)
{
    kind_ = CompressionKind::None;
    bytes_ = std::move(buffer);
    uncompressedSize_ = bytes_.size();
}

void CompressedAlignedBuffer::assignCompressed(const CompressionScratch& scratch)
{
    bytes_.assign(scratch.work().data(), scratch.compressedLength());
    uncompressedSize_ = scratch.uncompressedSize();
    kind_ = scratch.kind();
}

void CompressedAlignedBuffer::compressFrom(const void* source, std::uint64_t size, CompressionKind kind)
{
    if (kind == CompressionKind::None) {
        fromBytes(source, size);
        return;
    }
    if (kind != CompressionKind::Lz4 && kind != CompressionKind::Lz4Hc)
        return;
    CompressionScratch scratch;
    if (scratch.compress(source, size, kind, 0))
        assignCompressed(scratch);
    else
        fromBytes(source, size);
}

bool CompressedAlignedBuffer::decompressTo(void* destination) const
{
    switch (kind_) {
    case CompressionKind::None:
        if (!bytes_.empty())
            std::memcpy(destination, bytes_.data(), std::size_t(bytes_.size()));
        return true;
    case CompressionKind::Lz4:
    case CompressionKind::Lz4Hc:
        return CompressionScratch::decompressBlock(destination, uncompressedSize_, kind_, bytes_.data(), bytes_.size())
               == std::int64_t(uncompressedSize_);
    }
    return false;
}

void CompressedAlignedBuffer::reset()
{
    kind_ = CompressionKind::None;
    bytes_.resize(0);
    uncompressedSize_ = 0;
}

} // namespace Zdk
