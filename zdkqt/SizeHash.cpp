#include "zdkqt/SizeHash.h"

#include <cstdint>

namespace {

// The 64-bit hash-combine step of boost, spelled out so that stored hashes do
// not change when boost changes its mixing.
void hashCombine(std::uint64_t& seed, std::uint64_t value)
{
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ull;
    value *= m;
    value ^= value >> 47;
    value *= m;
    seed ^= value;
    seed *= m;
    seed += 0xe6546b64;
}

} // namespace

uint qHash(const QSize& size) noexcept
{
    std::uint64_t seed = 0;
    hashCombine(seed, std::uint64_t(std::int64_t(size.width())));
    hashCombine(seed, std::uint64_t(std::int64_t(size.height())));
    return uint(seed);
}
