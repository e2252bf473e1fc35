#include "meshimport/MeshUvTile.h"

#include <assimp/mesh.h>

#include <cmath>

namespace Zdk {

UvTile faceUvTile(const aiMesh& mesh, unsigned face)
{
    const aiFace& f = mesh.mFaces[face];
    if (f.mNumIndices == 0)
        return {};
    double u = 0.0;
    double v = 0.0;
    for (unsigned i = 0; i < f.mNumIndices; ++i) {
        const aiVector3D& uv = mesh.mTextureCoords[0][f.mIndices[i]];
        u += uv.x;
        v += uv.y;
    }
    return {std::int32_t(std::floor(u / f.mNumIndices)), std::int32_t(std::floor(v / f.mNumIndices))};
}

UvTile meshUvTile(const aiMesh& mesh)
{
    if (mesh.mNumFaces == 0 || mesh.mNumVertices == 0 || mesh.mTextureCoords[0] == nullptr)
        return {};
    return faceUvTile(mesh, 0);
}

} // namespace Zdk
