#pragma once

#include <array>
#include <cstdint>

namespace Zdk {

// Seed of every content checksum in the system (archive entries, image data);
// changing it changes every stored checksum.
inline constexpr std::uint32_t kContentHashSeed = 0xf13a0239u;

// MurmurHash3 x64 128-bit. Unlike the reference code the length is never cut
// to 32 bits, so blocks of 2 GiB and more hash their true length.
void murmurHash3_x64_128(const void* data, std::uint64_t length, std::uint32_t seed, std::uint64_t out[2]);

// MurmurHash3 x86 32-bit over the little-endian bytes of the data.
std::uint32_t murmurHash3_x86_32(const void* data, std::uint64_t length, std::uint32_t seed);

// The same 128-bit hash over bytes that arrive piece by piece (a file read in parts,
// hashed while the next part is read): any split of the bytes gives the value
// murmurHash3_x64_128 gives for them whole. Pieces that are multiples of 16
// bytes go straight through the block loop without being buffered.
class MurmurHash3Stream {
public:
    explicit MurmurHash3Stream(std::uint32_t seed);

    void append(const void* data, std::uint64_t length);
    // The hash of everything appended so far; appending may go on after it.
    std::array<std::uint64_t, 2> result() const;
    std::uint64_t length() const { return length_; }

private:
    std::uint64_t h1_;
    std::uint64_t h2_;
    std::uint64_t length_ = 0;
    // The bytes past the last whole block; length_ % 16 of them are in use.
    std::array<unsigned char, 16> pending_{};
};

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
