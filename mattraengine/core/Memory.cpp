#include "mattraengine/core/Memory.h"

#include "mattraengine/api/Context.h"

#include <cstdlib>
#include <cstring>

namespace mattra {
namespace {

// Every block carries, just before the address handed out, the base address its
// allocator returned and the free function that matches that allocator. A host
// that sets or changes slots 5 and 6 while blocks are alive still gets each
// block back through the function that pairs with the one that made it.
struct BlockHeader {
  void* base;
  void (*release)(void*);
};

void platformFree(void* memory) { std::free(memory); }

}  // namespace

void* engineAlloc(MattraContext_* context, uint64_t size, uint64_t alignment) {
  if (alignment < 16)
    alignment = 16;
  if (size > (UINT64_MAX >> 2))
    return nullptr;
  const uint64_t total = size + alignment;
  void* base = nullptr;
  void (*release)(void*) = platformFree;
  auto hostMalloc = context ? reinterpret_cast<MattraMallocFn>(context->callbacks[MATTRA_CB_MALLOC]) : nullptr;
  if (hostMalloc) {
    base = hostMalloc(total, alignment);
    release = context ? reinterpret_cast<MattraFreeFn>(context->callbacks[MATTRA_CB_FREE]) : nullptr;
    if (base && (reinterpret_cast<uintptr_t>(base) & (alignment - 1)) != 0) {
      // The host broke its alignment promise: its block is given back unused.
      if (release)
        release(base);
      return nullptr;
    }
  } else if (posix_memalign(&base, alignment, total) != 0) {
    base = nullptr;
  }
  if (!base)
    return nullptr;
  auto* user = static_cast<uint8_t*>(base) + alignment;
  auto* header = reinterpret_cast<BlockHeader*>(user) - 1;
  header->base = base;
  header->release = release;
  return user;
}

void engineFree(MattraContext_*, void* memory) {
  if (!memory)
    return;
  auto* header = static_cast<BlockHeader*>(memory) - 1;
  if (header->release)
    header->release(header->base);
}

void* engineAllocZeroed(MattraContext_* context, uint64_t size, uint64_t alignment) {
  void* memory = engineAlloc(context, size, alignment);
  if (memory)
    std::memset(memory, 0, size);
  return memory;
}

}  // namespace mattra
