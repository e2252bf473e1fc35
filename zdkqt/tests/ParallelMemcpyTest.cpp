#include "zdkqt/ParallelMemcpy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(ParallelCopyPlanTest, BlocksFollowSixteenMebibyteUnitsSpreadAndCappedByTheThreadCount)
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    struct Case {
        std::size_t bytes;
        int threads;
        std::size_t blocks;
        std::size_t blockSize;
    };
    const Case cases[] = {
        {0, 8, 0, 0},                      // below 16 MiB one memcpy beats waking threads
        {1000, 8, 0, 0},
        {16 * MiB - 1, 16, 0, 0},
        {16 * MiB, 16, 4, 4 * MiB},        // 4 units of 4 MiB
        {160 * MiB, 8, 8, 20 * MiB},       // 10 units, capped at 8 threads
        {320 * MiB, 8, 20, 16 * MiB},      // 20 units: twice the threads, not capped
        {48 * MiB + 100, 16, 12, (48 * MiB + 100) / 12 / 64 * 64},
        {64 * MiB, 16, 16, 4 * MiB},       // 16 units, spread over every thread
        {64 * MiB, 1, 0, 0},               // one thread gains nothing over the caller
        {64 * MiB, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Zdk::ParallelCopyPlan plan = Zdk::planParallelCopy(c.bytes, c.threads);
        EXPECT_EQ(plan.blockCount, c.blocks) << c.bytes << " bytes, " << c.threads << " threads";
        EXPECT_EQ(plan.blockSize, c.blockSize) << c.bytes << " bytes, " << c.threads << " threads";
        EXPECT_LE(plan.blockCount * plan.blockSize, c.bytes);
    }
}

// Every byte count class (empty, below a chunk, tail only, blocks plus tail,
// several 16 MiB units) at every alignment of source and destination, and
// the bytes around the destination untouched.
TEST(ParallelMemcpyTest, EqualsAPlainCopyForOddSizesAndAlignments)
{
    constexpr std::size_t kGuard = 64;
    const std::size_t sizes[] = {0, 1, 15, 63, 64, 127, 128, 1000, 4097, (1u << 20) + 13, (16u << 20) + 10, (33u << 20) + 77};
    std::mt19937 random(42);
    std::vector<std::uint8_t> source((33u << 20) + 77 + 2 * kGuard);
    for (auto& byte : source)
        byte = std::uint8_t(random());
    std::vector<std::uint8_t> destination(source.size() + 2 * kGuard);

    for (std::size_t size : sizes) {
        for (std::size_t sourceOffset : {0u, 1u, 16u, 33u}) {
            for (std::size_t destinationOffset : {0u, 3u, 16u, 48u, 63u}) {
                std::memset(destination.data(), 0xEE, destination.size());
                std::uint8_t* to = destination.data() + kGuard + destinationOffset;
                const std::uint8_t* from = source.data() + sourceOffset;
                Zdk::parallelMemcpy(to, from, size);
                ASSERT_EQ(std::memcmp(to, from, size), 0)
                    << size << " bytes, source +" << sourceOffset << ", destination +" << destinationOffset;
                const auto untouched = [](auto first, auto last) {
                    return std::all_of(first, last, [](std::uint8_t b) { return b == 0xEE; });
                };
                ASSERT_TRUE(untouched(destination.begin(), destination.begin() + std::ptrdiff_t(kGuard + destinationOffset)))
                    << "before, " << size;
                ASSERT_TRUE(untouched(destination.begin() + std::ptrdiff_t(kGuard + destinationOffset + size), destination.end()))
                    << "after, " << size;
            }
        }
    }
}

} // namespace
