#pragma once
// Split of an index range [0, n) into at most one contiguous chunk per thread.

#include <cstdint>
#include <utility>
#include <vector>

namespace utilities::thread {

struct RangePartition {
    std::uint64_t granularity = 1;
    std::uint64_t nbLargeChunks = 0;
    std::uint64_t chunkSize = 0;
    std::uint64_t nbChunks = 0;
    std::uint64_t lastChunkSize = 0;

    std::uint64_t nbRanges() const { return nbLargeChunks + nbChunks + (lastChunkSize != 0 ? 1 : 0); }
};

using Range = std::pair<std::uint64_t, std::uint64_t>;

// Preconditions t >= 1, granularity >= 1, minChunk >= granularity; values
// outside them are clamped to the nearest valid one instead of dividing by zero.
RangePartition partitionRange(std::uint64_t n, std::uint64_t t, std::uint64_t minChunk, std::uint64_t granularity);
std::vector<Range> partitionRanges(const RangePartition& partition);

// The reported number of hardware threads, 4 when the system reports none.
std::uint32_t queryHardwareConcurrency();
// queryHardwareConcurrency, asked once and kept.
std::uint32_t hardwareConcurrency();

} // namespace utilities::thread
