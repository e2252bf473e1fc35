#include "zdkqt/MurmurHash.h"
#include "zdkqt/RandomId.h"
#include "zdkqt/SizeHash.h"

#include <QHash>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct MurmurCase {
    std::string name;
    std::string data;
    std::uint32_t seed;
    std::uint64_t h1;
    std::uint64_t h2;
};

std::string ramp(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 7) & 255);
    return bytes;
}

// Expected words from an independent MurmurHash3 implementation
// (murmurhash3js-revisited, x64.hash128).
TEST(MurmurHashTest, MatchesThePublishedAlgorithm)
{
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    const std::vector<MurmurCase> cases = {
        {"fox, seed 0", fox, 0, 0xe34bbc7bbc071b6cull, 0x7a433ca9c49a9347ull},
        {"empty", "", Zdk::kContentHashSeed, 0xc5a2b37eeb678e4cull, 0x9d43b16b05878c5cull},
        {"fox", fox, Zdk::kContentHashSeed, 0x77ca12286852b61eull, 0x1984c00954a92f66ull},
        {"15 bytes, tail only past no block", "0123456789abcde", Zdk::kContentHashSeed, 0xe9292dbbfd916461ull,
         0x9cfe683fd2facf17ull},
        {"16 bytes, one block and no tail", "0123456789abcdef", Zdk::kContentHashSeed, 0xf6934a27108c37b6ull,
         0x77111aefa82d6a78ull},
        {"17 bytes, one block and one tail byte", "0123456789abcdefg", Zdk::kContentHashSeed, 0x0e6cfd10562d1af6ull,
         0xf9198cb55be8221aull},
        {"1000 bytes", ramp(1000), Zdk::kContentHashSeed, 0xc473fe81884f5b52ull, 0x9f01ac872184ab62ull},
    };
    for (const MurmurCase& c : cases) {
        std::uint64_t out[2] = {};
        Zdk::murmurHash3_x64_128(c.data.data(), c.data.size(), c.seed, out);
        EXPECT_EQ(out[0], c.h1) << c.name;
        EXPECT_EQ(out[1], c.h2) << c.name;
    }
}

TEST(MurmurHashTest, ReadsUnalignedInput)
{
    const std::string data = " " + ramp(1000);
    std::uint64_t out[2] = {};
    Zdk::murmurHash3_x64_128(data.data() + 1, 1000, Zdk::kContentHashSeed, out);
    EXPECT_EQ(out[0], 0xc473fe81884f5b52ull);
    EXPECT_EQ(out[1], 0x9f01ac872184ab62ull);
}

// Published reference values of MurmurHash3 x86 32-bit (SMHasher).
TEST(MurmurHashTest, X86ThirtyTwoBitMatchesReferenceValues)
{
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(Zdk::murmurHash3_x86_32("", 0, 0), 0u);
    EXPECT_EQ(Zdk::murmurHash3_x86_32("", 0, 1), 0x514e28b7u);
    EXPECT_EQ(Zdk::murmurHash3_x86_32("", 0, 0xffffffffu), 0x81f16f39u);
    EXPECT_EQ(Zdk::murmurHash3_x86_32("test", 4, 0), 0xba6bd213u);
    EXPECT_EQ(Zdk::murmurHash3_x86_32(fox.data(), fox.size(), 0), 0x2e4ff723u);
    // One, two and three tail bytes.
    EXPECT_EQ(Zdk::murmurHash3_x86_32("\x21", 1, 0), 0x72661cf4u);
    EXPECT_EQ(Zdk::murmurHash3_x86_32("\x21\x43", 2, 0), 0xa0f7b07au);
    EXPECT_EQ(Zdk::murmurHash3_x86_32("\x21\x43\x65", 3, 0), 0x7e4a8634u);
}

TEST(MurmurHashTest, Finaliser)
{
    EXPECT_EQ(Zdk::fmix64(0), 0u);
    EXPECT_EQ(Zdk::fmix64(1), 0xb456bcfc34c2cb2cull);
    EXPECT_EQ(Zdk::fmix64(0x0123456789abcdefull), 0x87cbfbfe89022ceaull);
}

TEST(SizeHashTest, CombinesWidthThenHeight)
{
    struct Case {
        QSize size;
        uint hash;
    };
    for (const Case& c : {Case{{0, 0}, 0x03d8f098u}, Case{{1, 1}, 0xc293cc40u}, Case{{1920, 1080}, 0x2e3d86a0u},
                          Case{{-1, 5}, 0x04d7cab6u}, Case{{256, 512}, 0x3f303775u}})
        EXPECT_EQ(qHash(c.size), c.hash) << c.size.width() << "x" << c.size.height();

    QHash<QSize, int> bySize;
    bySize.insert(QSize(2, 3), 6);
    EXPECT_EQ(bySize.value(QSize(2, 3)), 6);
    EXPECT_FALSE(bySize.contains(QSize(3, 2)));
}

TEST(RandomIdTest, IdentifiersDoNotRepeatAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    std::vector<std::vector<std::uint64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kPerThread; ++i)
                ids[t].push_back(Zdk::newRandomId());
        });
    for (auto& thread : threads)
        thread.join();
    std::set<std::uint64_t> unique;
    for (const auto& list : ids)
        unique.insert(list.begin(), list.end());
    EXPECT_EQ(unique.size(), std::size_t(kThreads * kPerThread));

    std::uint64_t stamp = 0;
    Zdk::renewRandomId(stamp);
    const std::uint64_t first = stamp;
    Zdk::renewRandomId(stamp);
    EXPECT_NE(stamp, first);
}

} // namespace
