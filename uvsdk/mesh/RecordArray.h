#pragma once
// The record arrays of a source mesh. Growing one with resize() leaves the new
// storage untouched instead of value-initialising it on the calling thread, so
// that the builder constructs the records in parallel and each page is first
// touched by the thread that fills it. Code that resizes a record array must
// construct every new record before anything reads it.

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace mesh {

template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct(U*) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using RecordArray = std::vector<T, UninitializedAllocator<T>>;

} // namespace mesh
