#pragma once

#include <cstddef>

namespace Zdk {

// How a copy of `byteCount` bytes is cut: `blockCount` blocks of `blockSize`
// bytes (a multiple of 64) run in parallel, and the rest is copied afterwards.
struct ParallelCopyPlan {
    std::size_t blockCount = 0;
    std::size_t blockSize = 0;
};

// Below this size, or with fewer than two threads, handing blocks to pool
// threads costs more than it gives (waking a thread alone takes about as long
// as copying a few MiB, and a copy that fits the caches runs several times
// faster on one thread than streamed past them): no block, one memcpy.
inline constexpr std::size_t kParallelCopyMinimum = std::size_t(16) << 20;

// About one block per 16 MiB, but at least one per 4 MiB up to the thread
// count (a few threads cannot saturate the memory channels) and at least two;
// when that is between the thread count and twice it, one block per thread
// instead, so that no thread is left with a second block while the others
// idle.
ParallelCopyPlan planParallelCopy(std::size_t byteCount, int threadCount);

// Copies a large block with the threads of Qt's global thread pool, using
// cache-bypassing stores, and a small one with memcpy (see
// kParallelCopyMinimum); returns once every byte is copied and visible to
// other threads. The ranges must not overlap.
void parallelMemcpy(void* destination, const void* source, std::size_t byteCount);

} // namespace Zdk
