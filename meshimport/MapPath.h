#pragma once
// The path a reader outside assimp's streams can open for an assimp name:
// the local path of a file URL, any other name unchanged.
#include <assimp/types.h>

namespace Zdk {

// Forward slashes, UTF-8. A result that does not fit an aiString (more than
// MAXLEN - 1 bytes) comes back empty rather than cut short.
aiString mapPath(const char* name);

} // namespace Zdk
