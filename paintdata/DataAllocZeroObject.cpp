#include "paintdata/DataAllocZeroObject.h"

#include <cstdlib>
#include <cstring>

namespace Zdk::PaintData {

namespace {

void* allocateZeroed(std::size_t size) noexcept
{
    // aligned_alloc wants a multiple of the alignment; the tail is zeroed too.
    const std::size_t rounded = (size + DataAllocZeroObject::alignment - 1) & ~(DataAllocZeroObject::alignment - 1);
    void* block = std::aligned_alloc(DataAllocZeroObject::alignment, rounded ? rounded : DataAllocZeroObject::alignment);
    if (block)
        std::memset(block, 0, rounded);
    return block;
}

} // namespace

void* DataAllocZeroObject::operator new(std::size_t size)
{
    if (void* block = allocateZeroed(size))
        return block;
    throw std::bad_alloc();
}

void* DataAllocZeroObject::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateZeroed(size);
}

void DataAllocZeroObject::operator delete(void* block) noexcept
{
    std::free(block);
}

void DataAllocZeroObject::operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

} // namespace Zdk::PaintData
