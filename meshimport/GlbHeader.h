#pragma once
// The binary glTF container's own lengths, checked before assimp sees the
// file: assimp as shipped trusts them and reads past the data of a truncated
// or damaged GLB.
#include <cstddef>
#include <cstdint>

namespace Zdk {

inline constexpr std::size_t kGlbHeaderBytes = 20;

// Whether `head` (the first bytes of a file of `fileSize` bytes) starts like
// a GLB at all.
bool looksLikeGlb(const char* head, std::size_t headSize);

// For a GLB: whether the declared total length and the first chunk fit the
// file. `head` holds at least kGlbHeaderBytes bytes.
bool glbLengthsFit(const char* head, std::uint64_t fileSize);

} // namespace Zdk
