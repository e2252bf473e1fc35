#pragma once

#include <boost/align/aligned_allocator.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Zdk {

// Storage boundary of every aligned byte buffer: one cache line, and enough for
// any SIMD load the image and archive code does on it.
inline constexpr std::size_t kBufferAlignment = 64;

// A 64-byte aligned allocator that leaves new elements uninitialised on
// growth: buffers are filled by a read or a decoder right after they grow, so
// zeroing them first would only cost a second pass over memory.
template <class T>
class UninitializedAlignedAllocator : public boost::alignment::aligned_allocator<T, kBufferAlignment> {
public:
    using Base = boost::alignment::aligned_allocator<T, kBufferAlignment>;

    template <class U>
    struct rebind {
        using other = UninitializedAlignedAllocator<U>;
    };

    UninitializedAlignedAllocator() = default;
    template <class U>
    UninitializedAlignedAllocator(const UninitializedAlignedAllocator<U>&) noexcept
    {
    }

    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T, class U>
bool operator==(const UninitializedAlignedAllocator<T>&, const UninitializedAlignedAllocator<U>&) noexcept
{
    return true;
}

// Byte array whose storage starts on a 64-byte boundary; growth does not
// initialise the new bytes, shrinking keeps the capacity.
using AlignedByteVector = std::vector<std::uint8_t, UninitializedAlignedAllocator<std::uint8_t>>;

} // namespace Zdk
