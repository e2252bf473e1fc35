#include "zdkqt/AlignedByteVector.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace Zdk {
namespace {

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kHugePageSize = std::size_t(2) << 20;

std::size_t roundUp(std::size_t value, std::size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

} // namespace

void* allocateLargeBuffer(std::size_t bytes)
{
    // Mapped with a huge page's worth to spare, then trimmed to start on a
    // huge-page boundary, so that every whole 2 MiB of it can be one page.
    const std::size_t length = roundUp(bytes, kPageSize);
    const std::size_t span = length + kHugePageSize;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = roundUp(begin, kHugePageSize);
    if (start > begin)
        ::munmap(mapped, start - begin);
    const std::size_t tail = span - (start - begin) - length;
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(start + length), tail);
    // Only a hint: without huge pages the memory is the same, in small pages.
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void freeLargeBuffer(void* buffer, std::size_t bytes) noexcept
{
    if (buffer)
        ::munmap(buffer, roundUp(bytes, kPageSize));
}

} // namespace Zdk
