#include "uvsdk/util/RangePartition.h"

#include <algorithm>
#include <thread>

namespace utilities::thread {

RangePartition partitionRange(std::uint64_t n, std::uint64_t t, std::uint64_t c, std::uint64_t g)
{
    t = std::max<std::uint64_t>(t, 1);
    g = std::max<std::uint64_t>(g, 1);
    c = std::max(c, g);

    RangePartition p;
    p.granularity = g;
    if (n / c < t) {
        p.chunkSize = c;
        p.nbChunks = n / c;
        p.lastChunkSize = n % c;
        return p;
    }
    p.chunkSize = g * (n / (t * g));
    const std::uint64_t r = n % (t * g);
    if (r == 0) {
        p.nbChunks = t;
    } else if (r % g == 0) {
        p.nbLargeChunks = r / g;
        p.nbChunks = t - r / g;
    } else {
        const std::uint64_t f = r / g;
        if (f == t - 1) {
            p.nbLargeChunks = f;
            p.lastChunkSize = p.chunkSize + r % g;
        } else {
            p.nbLargeChunks = f + 1;
            p.nbChunks = t - f - 2;
            p.lastChunkSize = p.chunkSize + r % g - g;
        }
    }
    return p;
}

std::vector<Range> partitionRanges(const RangePartition& p)
{
    std::vector<Range> ranges;
    ranges.reserve(p.nbRanges());
    std::uint64_t s = 0;
    for (std::uint64_t i = 0; i < p.nbLargeChunks; ++i, s += p.chunkSize + p.granularity)
        ranges.emplace_back(s, s + p.chunkSize + p.granularity);
    for (std::uint64_t i = 0; i < p.nbChunks; ++i, s += p.chunkSize)
        ranges.emplace_back(s, s + p.chunkSize);
    if (p.lastChunkSize != 0)
        ranges.emplace_back(s, s + p.lastChunkSize);
    return ranges;
}

std::uint32_t queryHardwareConcurrency()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 4u : n;
}

std::uint32_t hardwareConcurrency()
{
    static const std::uint32_t n = queryHardwareConcurrency();
    return n;
}

} // namespace utilities::thread
