#pragma once
// References to one triangle and one vertex of an assimp mesh, and the
// attributes of a triangle at a point given in barycentric coordinates
// (weights are used as given, results are not normalised).
#include <assimp/vector2.h>
#include <assimp/vector3.h>

#include <cstdint>

struct aiMesh;

namespace Zdk {

struct MeshVertex {
    aiMesh* mesh = nullptr;
    std::uint32_t vertex = 0;

    const float* position() const;
    const float* normal() const;
    const float* tangent() const;
    const float* bitangent() const;
    // The 3-float entry of set k; u and v are the first two.
    const float* textureCoords(unsigned set) const;
};

struct MeshFace {
    aiMesh* mesh = nullptr;
    std::uint32_t face = 0;

    // Corner 0 to 2.
    MeshVertex vertex(unsigned corner) const;

    // The mesh must have the attribute.
    aiVector3D barycentricPoint(const aiVector3D& weights) const;
    aiVector3D barycentricVector(const aiVector3D& weights) const;
    aiVector3D barycentricTangent(const aiVector3D& weights) const;
    aiVector3D barycentricBitangent(const aiVector3D& weights) const;
    aiVector2D barycentricTextureCoords(const aiVector3D& weights, unsigned set) const;

    // With fall-backs for meshes that lack the attribute: normal (0, 0, 1),
    // tangent (1, 0, 0), bitangent (0, 1, 0), texture coordinates (0, 0).
    aiVector3D interpolatedNormal(const aiVector3D& weights) const;
    aiVector3D interpolatedTangent(const aiVector3D& weights) const;
    aiVector3D interpolatedBitangent(const aiVector3D& weights) const;
    aiVector2D interpolatedTextureCoords(const aiVector3D& weights, unsigned set) const;
};

} // namespace Zdk
