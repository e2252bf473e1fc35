// Engine allocations go through the host's callback slots 5 and 6 when it set
// them, else through the platform's aligned allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

struct MattraContext_;

namespace mattra {

void* engineAlloc(MattraContext_* context, uint64_t size, uint64_t alignment);
void engineFree(MattraContext_* context, void* memory);

// A zeroed allocation; null when the allocator gave none.
void* engineAllocZeroed(MattraContext_* context, uint64_t size, uint64_t alignment);

template <class T, class... Args>
T* engineNew(MattraContext_* context, Args&&... args) {
  void* memory = engineAlloc(context, sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
  return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void engineDelete(MattraContext_* context, T* object) {
  if (!object)
    return;
  object->~T();
  engineFree(context, object);
}

inline uint64_t alignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace mattra
