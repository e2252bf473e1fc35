#include "meshimport/MeshFace.h"

#include <assimp/mesh.h>

namespace Zdk {
namespace {

aiVector3D blend(const aiVector3D* values, const aiFace& face, const aiVector3D& w)
{
    return w.x * values[face.mIndices[0]] + w.y * values[face.mIndices[1]] + w.z * values[face.mIndices[2]];
}

bool hasTangentFrame(const aiMesh& mesh)
{
    return mesh.mTangents != nullptr && mesh.mBitangents != nullptr && mesh.mNumVertices > 0;
}

} // namespace

const float* MeshVertex::position() const
{
    return &mesh->mVertices[vertex].x;
}

const float* MeshVertex::normal() const
{
    return &mesh->mNormals[vertex].x;
}

const float* MeshVertex::tangent() const
{
    return &mesh->mTangents[vertex].x;
}

const float* MeshVertex::bitangent() const
{
    return &mesh->mBitangents[vertex].x;
}

const float* MeshVertex::textureCoords(unsigned set) const
{
    return &mesh->mTextureCoords[set][vertex].x;
}

MeshVertex MeshFace::vertex(unsigned corner) const
{
    return {mesh, mesh->mFaces[face].mIndices[corner]};
}

aiVector3D MeshFace::barycentricPoint(const aiVector3D& weights) const
{
    return blend(mesh->mVertices, mesh->mFaces[face], weights);
}

aiVector3D MeshFace::barycentricVector(const aiVector3D& weights) const
{
    return blend(mesh->mNormals, mesh->mFaces[face], weights);
}

aiVector3D MeshFace::barycentricTangent(const aiVector3D& weights) const
{
    return blend(mesh->mTangents, mesh->mFaces[face], weights);
}

aiVector3D MeshFace::barycentricBitangent(const aiVector3D& weights) const
{
    return blend(mesh->mBitangents, mesh->mFaces[face], weights);
}

aiVector2D MeshFace::barycentricTextureCoords(const aiVector3D& weights, unsigned set) const
{
    const aiVector3D uv = blend(mesh->mTextureCoords[set], mesh->mFaces[face], weights);
    return {uv.x, uv.y};
}

aiVector3D MeshFace::interpolatedNormal(const aiVector3D& weights) const
{
    if (mesh->mNormals == nullptr || mesh->mNumVertices == 0)
        return {0.0f, 0.0f, 1.0f};
    return barycentricVector(weights);
}

aiVector3D MeshFace::interpolatedTangent(const aiVector3D& weights) const
{
    if (!hasTangentFrame(*mesh))
        return {1.0f, 0.0f, 0.0f};
    return barycentricTangent(weights);
}

aiVector3D MeshFace::interpolatedBitangent(const aiVector3D& weights) const
{
    if (!hasTangentFrame(*mesh))
        return {0.0f, 1.0f, 0.0f};
    return barycentricBitangent(weights);
}

aiVector2D MeshFace::interpolatedTextureCoords(const aiVector3D& weights, unsigned set) const
{
    if (set >= AI_MAX_NUMBER_OF_TEXTURECOORDS || mesh->mTextureCoords[set] == nullptr || mesh->mNumVertices == 0)
        return {0.0f, 0.0f};
    return barycentricTextureCoords(weights, set);
}

} // namespace Zdk
