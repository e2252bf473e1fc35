#pragma once
// What the first bytes of a mesh file tell before any reader sees it, for
// the formats whose readers misbehave on some of them.
#include <cstddef>

namespace Zdk {

// Whether `head` starts like an assimp binary dump. assimp's reader of its
// own dumps trusts every length it reads, and assimp picks it by content
// whatever the file is called: only a project's stored scene is read as one.
bool looksLikeSceneDump(const char* head, std::size_t headSize);

// Whether `head` starts like a PLY file.
bool looksLikePly(const char* head, std::size_t headSize);
// Whether the PLY header in `bytes` (the start of the file) ends: assimp's
// reader never returns on a file cut inside its header.
bool plyHeaderEnds(const char* bytes, std::size_t size);

} // namespace Zdk
