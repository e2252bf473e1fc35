#pragma once
// The 64-bit combine step behind the renderer's cache keys and state hashes.
#include <boost/container_hash/hash.hpp>

#include <bit>
#include <cstdint>

namespace Zdk {

inline void hashCombine(std::uint64_t& seed, std::uint64_t value)
{
    std::size_t s = seed;
    boost::hash_combine(s, static_cast<std::size_t>(value));
    seed = s;
}

// A float enters as 0 when it equals 0.0 (so -0.0 and 0.0 agree), otherwise
// as its bit pattern.
inline std::uint64_t floatHashWord(float value)
{
    return value == 0.0f ? 0 : std::bit_cast<std::uint32_t>(value);
}

} // namespace Zdk
