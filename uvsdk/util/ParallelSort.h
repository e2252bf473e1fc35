#pragma once
// Sample sort over a worker pool: splitters drawn from a regular sample cut the
// values into buckets, one parallel pass scatters them, and the buckets are
// sorted in parallel. With a strict total order the result does not depend on
// the number of threads.

#include "uvsdk/util/ThreadPool.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace utilities::thread {

template <typename T, typename Less>
void parallelSort(ThreadPool& pool, std::vector<T>& values, Less less, std::uint64_t minChunk = 1u << 14)
{
    const std::size_t n = values.size();
    const std::size_t nbWorkers = pool.nbThreads() + 1;
    minChunk = std::max<std::uint64_t>(minChunk, 1);
    if (n < 2 * minChunk || nbWorkers < 2) {
        std::sort(values.begin(), values.end(), less);
        return;
    }
    // A few buckets per thread evens out their sizes.
    const std::size_t nbBuckets = std::min<std::size_t>(nbWorkers * 4, 4096);
    constexpr std::size_t kOversampling = 32;
    std::vector<T> sample;
    sample.reserve(nbBuckets * kOversampling);
    for (std::size_t i = 0; i < nbBuckets * kOversampling; ++i)
        sample.push_back(values[i * n / (nbBuckets * kOversampling)]);
    std::sort(sample.begin(), sample.end(), less);
    std::vector<T> splitters;
    splitters.reserve(nbBuckets - 1);
    for (std::size_t b = 1; b < nbBuckets; ++b)
        splitters.push_back(sample[b * kOversampling]);

    const std::vector<Range> ranges = parallelRanges(pool, n, minChunk);
    std::vector<std::uint16_t> bucketOf(n);
    std::vector<std::size_t> counts(ranges.size() * nbBuckets, 0);
    parallelFor(pool, n, minChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        std::size_t* count = counts.data() + r * nbBuckets;
        for (std::uint64_t i = begin; i < end; ++i) {
            const auto b = static_cast<std::uint16_t>(
                std::upper_bound(splitters.begin(), splitters.end(), values[i], less) - splitters.begin());
            bucketOf[i] = b;
            ++count[b];
        }
    });

    // Bucket-major offsets, ranges in order inside a bucket.
    std::vector<std::size_t> bucketStart(nbBuckets + 1);
    std::size_t next = 0;
    for (std::size_t b = 0; b < nbBuckets; ++b) {
        bucketStart[b] = next;
        for (std::size_t r = 0; r < ranges.size(); ++r) {
            const std::size_t c = counts[r * nbBuckets + b];
            counts[r * nbBuckets + b] = next;
            next += c;
        }
    }
    bucketStart[nbBuckets] = n;

    std::vector<T> sorted(n);
    parallelFor(pool, n, minChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        std::size_t* cursor = counts.data() + r * nbBuckets;
        for (std::uint64_t i = begin; i < end; ++i)
            sorted[cursor[bucketOf[i]]++] = values[i];
    });
    parallelFor(pool, nbBuckets, 1, [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
        for (std::uint64_t b = begin; b < end; ++b)
            std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                      sorted.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]), less);
    });
    values.swap(sorted);
}

} // namespace utilities::thread
