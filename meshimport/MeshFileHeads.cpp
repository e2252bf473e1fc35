#include "meshimport/MeshFileHeads.h"

#include <cstring>
#include <string_view>

namespace Zdk {
namespace {

constexpr std::string_view kDumpMagic = "ASSIMP.binary-dump.";

bool startsWith(const char* bytes, std::size_t size, std::string_view prefix)
{
    return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

} // namespace

bool looksLikeSceneDump(const char* head, std::size_t headSize)
{
    return startsWith(head, headSize, kDumpMagic);
}

bool looksLikePly(const char* head, std::size_t headSize)
{
    return startsWith(head, headSize, "ply\n") || startsWith(head, headSize, "ply\r\n");
}

bool plyHeaderEnds(const char* bytes, std::size_t size)
{
    const std::string_view text(bytes, size);
    for (std::size_t at = text.find("end_header"); at != std::string_view::npos; at = text.find("end_header", at + 1))
        if (at > 0 && text[at - 1] == '\n')
            return true;
    return false;
}

} // namespace Zdk
