#include "meshimport/GlbHeader.h"

#include <cstring>

namespace Zdk {
namespace {

std::uint32_t littleEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

} // namespace

bool looksLikeGlb(const char* head, std::size_t headSize)
{
    return headSize >= 4 && std::memcmp(head, "glTF", 4) == 0;
}

bool glbLengthsFit(const char* head, std::uint64_t fileSize)
{
    // Version 1 and 2 both give the total length, then the length of the
    // first chunk (the JSON content), within a 20-byte header.
    const std::uint64_t total = littleEndian32(head + 8);
    const std::uint64_t firstChunk = littleEndian32(head + 12);
    return total >= kGlbHeaderBytes && total <= fileSize && firstChunk <= total - kGlbHeaderBytes;
}

} // namespace Zdk
