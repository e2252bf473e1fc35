#include "uvsdk/mesh/VertexHalfedgeLists.h"

#include "uvsdk/util/NumericCast.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace mesh {

namespace {

constexpr std::uint64_t kChunk = 1u << 14;

} // namespace

VertexHalfedgeLists::VertexHalfedgeLists(utilities::thread::ThreadPool& pool, HalfedgeEnds&& ends,
                                         std::size_t nbCoordinates)
{
    const std::size_t n = ends.end.size();
    if (ends.origin.size() != n)
        throw std::logic_error("Halfedge ends and origins differ in number");
    utilities::toU32(n);
    utilities::toU32(nbCoordinates);
    offsets_.assign(nbCoordinates + 1, 0);
    utilities::thread::parallelFor(pool, n, kChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
        for (std::uint64_t h = begin; h < end; ++h)
            std::atomic_ref<std::uint32_t>(offsets_[ends.end[h]]).fetch_add(1, std::memory_order_relaxed);
    });
    std::uint32_t next = 0;
    for (std::uint32_t& o : offsets_) {
        const std::uint32_t count = o;
        o = next;
        next += count;
    }

    // The scatter fills each list in no particular order; the sort restores the
    // halfedge order the pairing and splitting rules are written in.
    std::vector<std::uint32_t> cursor(offsets_.begin(), offsets_.end() - 1);
    entries_.resize(n);
    leads_.assign(n, 0);
    utilities::thread::parallelFor(pool, n, kChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
        for (std::uint64_t h = begin; h < end; ++h) {
            const std::uint32_t slot =
                std::atomic_ref<std::uint32_t>(cursor[ends.end[h]]).fetch_add(1, std::memory_order_relaxed);
            entries_[slot] = {static_cast<std::uint32_t>(h), ends.origin[h]};
        }
    });
    utilities::thread::parallelFor(pool, nbCoordinates, kChunk, [&](std::uint64_t begin, std::uint64_t end,
                                                                     std::size_t) {
        for (std::uint64_t c = begin; c < end; ++c) {
            if (offsets_[c] == offsets_[c + 1])
                continue;
            std::sort(entries_.begin() + offsets_[c], entries_.begin() + offsets_[c + 1],
                      [](const Entry& a, const Entry& b) { return a.halfedge < b.halfedge; });
            leads_[entries_[offsets_[c]].halfedge] = 1;
        }
    });
    end_ = std::move(ends.end);
    ends.origin = {};
}

} // namespace mesh
