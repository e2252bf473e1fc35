#pragma once
// The UV tile a face lies in.
#include <cstdint>

struct aiMesh;

namespace Zdk {

struct UvTile {
    std::int32_t u = 0;
    std::int32_t v = 0;
    bool operator==(const UvTile&) const = default;
};

// The floor of the mean u and of the mean v of texture coordinate set 0 over
// the face's corners. The mesh must have set 0, the face and its vertices.
UvTile faceUvTile(const aiMesh& mesh, unsigned face);

// The tile of the mesh's first face, or (0, 0) for a mesh without faces,
// vertices or texture coordinate set 0.
UvTile meshUvTile(const aiMesh& mesh);

} // namespace Zdk
