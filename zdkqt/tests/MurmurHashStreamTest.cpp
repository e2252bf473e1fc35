#include "zdkqt/MurmurHash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ramp(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 7) & 255);
    return bytes;
}

// Feeds `data` in pieces of random lengths (empty pieces included).
std::array<std::uint64_t, 2> hashInRandomPieces(const std::string& data, std::uint32_t seed, std::mt19937& random)
{
    Zdk::MurmurHash3Stream stream(seed);
    std::size_t at = 0;
    while (at < data.size()) {
        // Mostly short pieces, so that tails of every length meet; now and
        // then a long one that runs through the block loop.
        const std::size_t limit = random() % 4 == 0 ? 200 : 20;
        const std::size_t piece = std::min<std::size_t>(random() % limit, data.size() - at);
        stream.append(data.data() + at, piece);
        at += piece;
    }
    EXPECT_EQ(stream.length(), data.size());
    return stream.result();
}

TEST(MurmurHashStreamTest, RandomSplitsGiveThePublishedValues)
{
    struct Case {
        std::string data;
        std::uint32_t seed;
        std::uint64_t h1;
        std::uint64_t h2;
    };
    const std::vector<Case> cases = {
        {"The quick brown fox jumps over the lazy dog", 0, 0xe34bbc7bbc071b6cull, 0x7a433ca9c49a9347ull},
        {"", Zdk::kContentHashSeed, 0xc5a2b37eeb678e4cull, 0x9d43b16b05878c5cull},
        {"0123456789abcde", Zdk::kContentHashSeed, 0xe9292dbbfd916461ull, 0x9cfe683fd2facf17ull},
        {"0123456789abcdef", Zdk::kContentHashSeed, 0xf6934a27108c37b6ull, 0x77111aefa82d6a78ull},
        {"0123456789abcdefg", Zdk::kContentHashSeed, 0x0e6cfd10562d1af6ull, 0xf9198cb55be8221aull},
        {ramp(1000), Zdk::kContentHashSeed, 0xc473fe81884f5b52ull, 0x9f01ac872184ab62ull},
    };
    std::mt19937 random(20240611);
    for (const Case& c : cases) {
        for (int split = 0; split < 50; ++split) {
            const auto hash = hashInRandomPieces(c.data, c.seed, random);
            ASSERT_EQ(hash[0], c.h1) << c.data.size() << " bytes, split " << split;
            ASSERT_EQ(hash[1], c.h2) << c.data.size() << " bytes, split " << split;
        }
    }
}

TEST(MurmurHashStreamTest, MatchesTheWholeHashOnRandomInputs)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string data(random() % 600, '\0');
        for (char& byte : data)
            byte = char(random());
        std::uint64_t whole[2] = {};
        Zdk::murmurHash3_x64_128(data.data(), data.size(), Zdk::kContentHashSeed, whole);
        const auto pieces = hashInRandomPieces(data, Zdk::kContentHashSeed, random);
        ASSERT_EQ(pieces[0], whole[0]) << data.size() << " bytes, round " << round;
        ASSERT_EQ(pieces[1], whole[1]) << data.size() << " bytes, round " << round;
    }
}

TEST(MurmurHashStreamTest, ResultCanBeTakenBetweenPieces)
{
    const std::string data = ramp(1000);
    Zdk::MurmurHash3Stream stream(Zdk::kContentHashSeed);
    stream.append(data.data(), 17);
    std::uint64_t prefix[2] = {};
    Zdk::murmurHash3_x64_128(data.data(), 17, Zdk::kContentHashSeed, prefix);
    EXPECT_EQ(stream.result(), (std::array<std::uint64_t, 2>{prefix[0], prefix[1]}));
    stream.append(data.data() + 17, 983);
    EXPECT_EQ(stream.result(), (std::array<std::uint64_t, 2>{0xc473fe81884f5b52ull, 0x9f01ac872184ab62ull}));
}

} // namespace
