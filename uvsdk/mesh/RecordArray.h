#pragma once
// The record arrays of a source mesh. Growing one with resize() leaves the new
// storage untouched instead of value-initialising it on the calling thread, so
// that the builder constructs the records in parallel and each page is first
// touched by the thread that fills it. Code that resizes a record array must
// construct every new record before anything reads it.
//
// Large arrays are placed on huge pages where the system offers them: a
// million-face mesh otherwise spends much of its build in page faults, and
// the records are later reached by pointer from all over the mesh.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace mesh {

// Storage of at least `bytes` bytes, on huge pages when large enough and
// available; released with releaseRecordStorage and the same size.
void* allocateRecordStorage(std::size_t bytes);
void releaseRecordStorage(void* storage, std::size_t bytes) noexcept;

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

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateRecordStorage(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseRecordStorage(p, n * sizeof(T)); }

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
