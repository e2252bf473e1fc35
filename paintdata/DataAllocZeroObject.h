#pragma once

#include <cstddef>
#include <new>

namespace Zdk::PaintData {

// Root of every data class: instances come from zero-filled, 16-byte aligned
// blocks, so members that no constructor writes start as all-zero bits and
// raw member storage (padding included) is deterministic.
class DataAllocZeroObject
{
public:
    virtual ~DataAllocZeroObject() = default;

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t, void* storage) noexcept { return storage; }
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
    static void operator delete(void*, void*) noexcept {}

    static constexpr std::size_t alignment = 16;

protected:
    DataAllocZeroObject() = default;
    DataAllocZeroObject(const DataAllocZeroObject&) = default;
    DataAllocZeroObject& operator=(const DataAllocZeroObject&) = default;
};

} // namespace Zdk::PaintData
