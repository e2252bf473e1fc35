#pragma once
// Several meshes seen as one list of triangles with global face and vertex
// numbers: faces and vertices are counted through the meshes in order.
#include "meshimport/MeshFace.h"
#include "meshimport/PolygonStarts.h"

#include <cstdint>
#include <utility>
#include <vector>

struct aiMesh;

namespace Zdk {

enum VertexAttributes : std::uint32_t {
    Position = 1,
    Normal = 2,
    Tangent = 4,
    Bitangent = 8,
    TextureCoords = 16,
};

class MeshCollection {
public:
    // `polygonStarts` (one flag per face, kept by the caller) records which
    // triangles begin a source polygon; without it every face is a polygon.
    void append(aiMesh* mesh, const PolygonStarts* polygonStarts = nullptr);

    const std::vector<aiMesh*>& meshes() const { return meshes_; }
    const std::vector<std::uint32_t>& faceStarts() const { return faceStarts_; }
    std::uint32_t faceTotal() const { return faceTotal_; }
    std::uint32_t vertexTotal() const { return vertexTotal_; }

    // The collection must not be empty and the index below faceTotal().
    MeshFace locate(std::uint32_t globalFace) const;
    // The global range [first, last) of the faces of the face's source polygon.
    std::pair<std::uint32_t, std::uint32_t> polygonFaceRange(std::uint32_t globalFace) const;

    // 3 * faceTotal() indices, offset by the vertices of earlier meshes.
    void writeTriangleIndices(std::uint32_t* out) const;
    // Per vertex: position, texture coordinates (set 0, u and v), normal,
    // tangent, bitangent, as chosen. A stride below 4 packs the vertices;
    // otherwise it is rounded down to a multiple of 4 bytes. Every chosen
    // attribute must exist on every mesh.
    void writeVertices(float* out, std::uint32_t attributes, std::uint32_t strideBytes) const;
    bool allHaveTextureCoords(unsigned set) const;

private:
    bool startsPolygon(std::size_t meshIndex, std::uint32_t face) const;

    std::vector<aiMesh*> meshes_;
    std::vector<const PolygonStarts*> polygonStarts_;
    std::vector<std::uint32_t> faceStarts_;
    std::uint32_t faceTotal_ = 0;
    std::uint32_t vertexTotal_ = 0;
};

} // namespace Zdk
