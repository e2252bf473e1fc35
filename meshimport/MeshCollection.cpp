#include "meshimport/MeshCollection.h"

#include <assimp/mesh.h>

#include <algorithm>
#include <cstring>

namespace Zdk {

void MeshCollection::append(aiMesh* mesh, const PolygonStarts* polygonStarts)
{
    faceStarts_.push_back(faceTotal_);
    meshes_.push_back(mesh);
    // A table that does not match the faces says nothing about them.
    const bool usable = polygonStarts != nullptr && polygonStarts->size() == mesh->mNumFaces;
    polygonStarts_.push_back(usable ? polygonStarts : nullptr);
    faceTotal_ += mesh->mNumFaces;
    vertexTotal_ += mesh->mNumVertices;
}

MeshFace MeshCollection::locate(std::uint32_t globalFace) const
{
    const auto after = std::upper_bound(faceStarts_.begin(), faceStarts_.end(), globalFace);
    const std::size_t meshIndex = std::size_t(after - faceStarts_.begin()) - 1;
    return {meshes_[meshIndex], globalFace - faceStarts_[meshIndex]};
}

bool MeshCollection::startsPolygon(std::size_t meshIndex, std::uint32_t face) const
{
    const PolygonStarts* starts = polygonStarts_[meshIndex];
    return starts == nullptr || (*starts)[face];
}

std::pair<std::uint32_t, std::uint32_t> MeshCollection::polygonFaceRange(std::uint32_t globalFace) const
{
    const auto after = std::upper_bound(faceStarts_.begin(), faceStarts_.end(), globalFace);
    const std::size_t meshIndex = std::size_t(after - faceStarts_.begin()) - 1;
    const std::uint32_t local = globalFace - faceStarts_[meshIndex];
    const std::uint32_t faceCount = meshes_[meshIndex]->mNumFaces;

    std::uint32_t first = globalFace;
    for (std::uint32_t i = local; i > 0 && !startsPolygon(meshIndex, i); --i)
        --first;
    std::uint32_t last = globalFace + 1;
    for (std::uint32_t i = local + 1; i < faceCount && !startsPolygon(meshIndex, i); ++i)
        ++last;
    return {first, last};
}

void MeshCollection::writeTriangleIndices(std::uint32_t* out) const
{
    std::uint32_t vertexOffset = 0;
    for (const aiMesh* mesh : meshes_) {
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const unsigned* indices = mesh->mFaces[f].mIndices;
            *out++ = indices[0] + vertexOffset;
            *out++ = indices[1] + vertexOffset;
            *out++ = indices[2] + vertexOffset;
        }
        vertexOffset += mesh->mNumVertices;
    }
}

void MeshCollection::writeVertices(float* out, std::uint32_t attributes, std::uint32_t strideBytes) const
{
    const std::size_t strideFloats = strideBytes / 4;
    auto put3 = [](float*& cursor, const aiVector3D& v) {
        *cursor++ = v.x;
        *cursor++ = v.y;
        *cursor++ = v.z;
    };
    float* next = out;
    for (const aiMesh* mesh : meshes_) {
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            float* cursor = next;
            if (attributes & Position)
                put3(cursor, mesh->mVertices[v]);
            if (attributes & TextureCoords) {
                *cursor++ = mesh->mTextureCoords[0][v].x;
                *cursor++ = mesh->mTextureCoords[0][v].y;
            }
            if (attributes & Normal)
                put3(cursor, mesh->mNormals[v]);
            if (attributes & Tangent)
                put3(cursor, mesh->mTangents[v]);
            if (attributes & Bitangent)
                put3(cursor, mesh->mBitangents[v]);
            next = strideFloats == 0 ? cursor : next + strideFloats;
        }
    }
}

bool MeshCollection::allHaveTextureCoords(unsigned set) const
{
    if (set >= AI_MAX_NUMBER_OF_TEXTURECOORDS)
        return false;
    return std::all_of(meshes_.begin(), meshes_.end(),
                       [set](const aiMesh* mesh) { return mesh->mTextureCoords[set] != nullptr; });
}

} // namespace Zdk
