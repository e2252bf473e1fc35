#pragma once
// A face's position in its chart's face list in constant time, for
// algorithms that keep one value per chart face in that order.

#include <cstdint>
#include <vector>

namespace mesh {
class Face;
class Mesh;
} // namespace mesh

namespace seam {

class FaceIndexMap {
public:
    // The chart must outlive the map. Throws the mesh model's numeric
    // overflow error when the source mesh holds 2^32 faces or more.
    explicit FaceIndexMap(const mesh::Mesh& chart);

    // -1 for a face of another chart of the same source mesh.
    std::int64_t localIndex(const mesh::Face* face) const;
    std::uint32_t nbFaces() const;

private:
    const mesh::Mesh* chart_;
    std::vector<std::int64_t> positions_;
};

} // namespace seam
