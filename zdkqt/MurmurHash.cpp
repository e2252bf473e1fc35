#include "zdkqt/MurmurHash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Zdk {
namespace {

constexpr std::uint64_t kC1 = 0x87c37b91114253d5ull;
constexpr std::uint64_t kC2 = 0x4cf5ad432745937full;

std::uint64_t loadLittleEndian64(const unsigned char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// The state is passed by value and returned so that it stays in registers
// throughout the loop.
struct State {
    std::uint64_t h1;
    std::uint64_t h2;
};

inline State mixBlocks(State s, const unsigned char* bytes, std::uint64_t blockCount)
{
    std::uint64_t h1 = s.h1;
    std::uint64_t h2 = s.h2;
    for (std::uint64_t i = 0; i < blockCount; ++i) {
        std::uint64_t k1 = loadLittleEndian64(bytes + i * 16);
        std::uint64_t k2 = loadLittleEndian64(bytes + i * 16 + 8);

        k1 *= kC1;
        k1 = std::rotl(k1, 31);
        k1 *= kC2;
        h1 ^= k1;
        h1 = std::rotl(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;

        k2 *= kC2;
        k2 = std::rotl(k2, 33);
        k2 *= kC1;
        h2 ^= k2;
        h2 = std::rotl(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    return {h1, h2};
}

// Mixes the last `length % 16` bytes at `tail` and the total length in.
void finalise(State s, const unsigned char* tail, std::uint64_t length, std::uint64_t out[2])
{
    std::uint64_t h1 = s.h1;
    std::uint64_t h2 = s.h2;
    std::uint64_t k1 = 0;
    std::uint64_t k2 = 0;
    switch (length & 15) {
    case 15: k2 ^= std::uint64_t(tail[14]) << 48; [[fallthrough]];
    case 14: k2 ^= std::uint64_t(tail[13]) << 40; [[fallthrough]];
    case 13: k2 ^= std::uint64_t(tail[12]) << 32; [[fallthrough]];
    case 12: k2 ^= std::uint64_t(tail[11]) << 24; [[fallthrough]];
    case 11: k2 ^= std::uint64_t(tail[10]) << 16; [[fallthrough]];
    case 10: k2 ^= std::uint64_t(tail[9]) << 8; [[fallthrough]];
    case 9:
        k2 ^= std::uint64_t(tail[8]);
        k2 *= kC2;
        k2 = std::rotl(k2, 33);
        k2 *= kC1;
        h2 ^= k2;
        [[fallthrough]];
    case 8: k1 ^= std::uint64_t(tail[7]) << 56; [[fallthrough]];
    case 7: k1 ^= std::uint64_t(tail[6]) << 48; [[fallthrough]];
    case 6: k1 ^= std::uint64_t(tail[5]) << 40; [[fallthrough]];
    case 5: k1 ^= std::uint64_t(tail[4]) << 32; [[fallthrough]];
    case 4: k1 ^= std::uint64_t(tail[3]) << 24; [[fallthrough]];
    case 3: k1 ^= std::uint64_t(tail[2]) << 16; [[fallthrough]];
    case 2: k1 ^= std::uint64_t(tail[1]) << 8; [[fallthrough]];
    case 1:
        k1 ^= std::uint64_t(tail[0]);
        k1 *= kC1;
        k1 = std::rotl(k1, 31);
        k1 *= kC2;
        h1 ^= k1;
        break;
    default:
        break;
    }

    h1 ^= length;
    h2 ^= length;
    h1 += h2;
    h2 += h1;
    h1 = fmix64(h1);
    h2 = fmix64(h2);
    h1 += h2;
    h2 += h1;

    out[0] = h1;
    out[1] = h2;
}

} // namespace

void murmurHash3_x64_128(const void* data, std::uint64_t length, std::uint32_t seed, std::uint64_t out[2])
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::uint64_t blockCount = length / 16;
    const State state = mixBlocks({seed, seed}, bytes, blockCount);
    finalise(state, bytes + blockCount * 16, length, out);
}

MurmurHash3Stream::MurmurHash3Stream(std::uint32_t seed)
    : h1_(seed)
    , h2_(seed)
{
}

void MurmurHash3Stream::append(const void* data, std::uint64_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t pendingCount = length_ & 15;
    length_ += length;
    State state{h1_, h2_};
    if (pendingCount) {
        const std::size_t taken = std::size_t(std::min<std::uint64_t>(16 - pendingCount, length));
        std::memcpy(pending_.data() + pendingCount, bytes, taken);
        pendingCount += taken;
        bytes += taken;
        length -= taken;
        if (pendingCount < 16)
            return;
        state = mixBlocks(state, pending_.data(), 1);
    }
    const std::uint64_t blockCount = length / 16;
    state = mixBlocks(state, bytes, blockCount);
    std::memcpy(pending_.data(), bytes + blockCount * 16, std::size_t(length & 15));
    h1_ = state.h1;
    h2_ = state.h2;
}

std::array<std::uint64_t, 2> MurmurHash3Stream::result() const
{
    std::array<std::uint64_t, 2> out{};
    finalise({h1_, h2_}, pending_.data(), length_, out.data());
    return out;
}

std::uint32_t murmurHash3_x86_32(const void* data, std::uint64_t length, std::uint32_t seed)
{
    constexpr std::uint32_t c1 = 0xcc9e2d51u;
    constexpr std::uint32_t c2 = 0x1b873593u;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::uint64_t blockCount = length / 4;
    std::uint32_t h = seed;
    for (std::uint64_t i = 0; i < blockCount; ++i) {
        std::uint32_t k;
        std::memcpy(&k, bytes + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::big)
            k = __builtin_bswap32(k);
        k *= c1;
        k = std::rotl(k, 15);
        k *= c2;
        h ^= k;
        h = std::rotl(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const unsigned char* tail = bytes + 4 * blockCount;
    std::uint32_t k = 0;
    switch (length & 3) {
    case 3:
        k ^= std::uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= std::uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = std::rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    // The reference code folds in the length as 32 bits.
    h ^= std::uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

} // namespace Zdk
