#include "zdkqt/ParallelMemcpy.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace Zdk {
namespace {

constexpr std::size_t kChunk = 64;
constexpr std::size_t kPrefetchDistance = 512;

// Copies `size` bytes (a multiple of 64) to a 16-byte aligned destination with
// non-temporal stores, so that a copy far larger than the caches does not
// evict everything else. Ends with a store fence: streaming stores are weakly
// ordered, and the copy must be complete once the caller is told it is done.
void streamCopy(std::uint8_t* destination, const std::uint8_t* source, std::size_t size)
{
    for (std::size_t offset = 0; offset < size; offset += kChunk) {
        const std::uint8_t* from = source + offset;
        // A prefetch never faults, even past the end of the source; the
        // address is formed as an integer so that it is not pointer arithmetic
        // beyond the array either.
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(from) + kPrefetchDistance),
                     _MM_HINT_NTA);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        auto* to = reinterpret_cast<__m128i*>(destination + offset);
        _mm_stream_si128(to, a);
        _mm_stream_si128(to + 1, b);
        _mm_stream_si128(to + 2, c);
        _mm_stream_si128(to + 3, d);
    }
    _mm_sfence();
}

} // namespace

ParallelCopyPlan planParallelCopy(std::size_t byteCount, int threadCount)
{
    if (byteCount < kParallelCopyMinimum || threadCount < 2)
        return {};
    const auto threads = std::size_t(threadCount);
    std::size_t blocks = std::max<std::size_t>({byteCount >> 24, std::min(threads, byteCount >> 22), 2});
    if (blocks > threads && blocks < 2 * threads)
        blocks = threads;
    return {blocks, (byteCount / blocks) & ~(kChunk - 1)};
}

void parallelMemcpy(void* destination, const void* source, std::size_t byteCount)
{
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    if (planParallelCopy(byteCount, threads).blockCount == 0) {
        std::memcpy(destination, source, byteCount);
        return;
    }
    auto* to = static_cast<std::uint8_t*>(destination);
    const auto* from = static_cast<const std::uint8_t*>(source);

    // Peel the bytes before the destination's next 64-byte boundary, so that
    // every block starts aligned and streams whatever the source alignment
    // (its loads need none).
    const std::size_t head
        = std::min(byteCount, (kChunk - reinterpret_cast<std::uintptr_t>(to) % kChunk) % kChunk);
    std::memcpy(to, from, head);
    to += head;
    from += head;
    const std::size_t bodyCount = byteCount - head;

    const ParallelCopyPlan plan = planParallelCopy(bodyCount, threads);
    if (plan.blockCount > 0) {
        std::vector<std::size_t> blocks(plan.blockCount);
        std::iota(blocks.begin(), blocks.end(), std::size_t(0));
        QtConcurrent::blockingMap(blocks, [&](std::size_t block) {
            const std::size_t offset = block * plan.blockSize;
            streamCopy(to + offset, from + offset, plan.blockSize);
        });
    }

    const std::size_t copied = plan.blockCount * plan.blockSize;
    std::memcpy(to + copied, from + copied, bodyCount - copied);
}

} // namespace Zdk
