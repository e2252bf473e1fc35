#include "paintdata/archive/AlignedByteBuffer.h"

#include <boost/align/aligned_alloc.hpp>

#include <cstring>
#include <new>
#include <utility>

namespace Zdk {

AlignedByteBuffer::AlignedByteBuffer(AlignedByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
{
}

AlignedByteBuffer& AlignedByteBuffer::operator=(AlignedByteBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

AlignedByteBuffer::~AlignedByteBuffer()
{
    release();
}

void AlignedByteBuffer::swap(AlignedByteBuffer& other) noexcept
{
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
}

void AlignedByteBuffer::release() noexcept
{
    boost::alignment::aligned_free(data_);
    data_ = nullptr;
    size_ = 0;
}

void AlignedByteBuffer::resize(std::uint64_t size, std::size_t alignment)
{
    if (size == size_)
        return;
    release();
    if (size == 0)
        return;
    if (size > std::uint64_t(SIZE_MAX))
        throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(boost::alignment::aligned_alloc(alignment, std::size_t(size)));
    if (!data_)
        throw std::bad_alloc();
    size_ = size;
}

void AlignedByteBuffer::assign(const void* source, std::uint64_t size)
{
    resize(size);
    if (size)
        std::memcpy(data_, source, std::size_t(size));
}

void AlignedByteBuffer::assignRows(const void* source, std::uint64_t rowLength, std::uint64_t stride, std::uint64_t rowCount)
{
    const std::uint64_t total = rowLength * rowCount;
    resize(total);
    if (total == 0)
        return;
    const auto* from = static_cast<const std::uint8_t*>(source);
    if (stride == rowLength) {
        std::memcpy(data_, from, std::size_t(total));
        return;
    }
    for (std::uint64_t row = 0; row < rowCount; ++row)
        std::memcpy(data_ + row * rowLength, from + row * stride, std::size_t(rowLength));
}

} // namespace Zdk
