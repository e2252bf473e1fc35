#include "uvsdk/mesh/RecordArray.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mesh {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this an array wastes too much of its last huge page to be worth one.
constexpr std::size_t kHugeThreshold = 8 * kHugePage;

bool onHugePages(std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    return bytes >= kHugeThreshold;
#else
    (void)bytes;
    return false;
#endif
}

std::size_t roundedToHugePages(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* allocateRecordStorage(std::size_t bytes)
{
    if (!onHugePages(bytes))
        return ::operator new(bytes);
    void* storage = std::aligned_alloc(kHugePage, roundedToHugePages(bytes));
    if (!storage)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Advice only: without huge pages the array works the same, more slowly.
    ::madvise(storage, roundedToHugePages(bytes), MADV_HUGEPAGE);
#endif
    return storage;
}

void releaseRecordStorage(void* storage, std::size_t bytes) noexcept
{
    if (!storage)
        return;
    if (onHugePages(bytes))
        std::free(storage);
    else
        ::operator delete(storage);
}

} // namespace mesh
