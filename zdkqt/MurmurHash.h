#pragma once

#include <cstdint>

namespace Zdk {

// Seed of every content checksum in the system (archive entries, image data);
// changing it changes every stored checksum.
inline constexpr std::uint32_t kContentHashSeed = 0xf13a0239u;

// MurmurHash3 x64 128-bit. Unlike the reference code the length is never cut
// to 32 bits, so blocks of 2 GiB and more hash their true length.
void murmurHash3_x64_128(const void* data, std::uint64_t length, std::uint32_t seed, std::uint64_t out[2]);

// The MurmurHash3 64-bit finaliser.
constexpr std::uint64_t fmix64(std::uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

} // namespace Zdk
