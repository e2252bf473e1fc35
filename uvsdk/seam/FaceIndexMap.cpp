#include "uvsdk/seam/FaceIndexMap.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"

namespace seam {

FaceIndexMap::FaceIndexMap(const mesh::Mesh& chart)
    : chart_(&chart), positions_(chart.sourceMeshData().nbFaces(), -1)
{
    const mesh::SourceMesh& source = chart.sourceMeshData();
    std::int64_t k = 0;
    for (const mesh::Face* face : chart.faces())
        positions_[source.faceIndex(face)] = k++;
}

std::int64_t FaceIndexMap::localIndex(const mesh::Face* face) const
{
    return positions_[chart_->sourceMeshData().faceIndex(face)];
}

std::uint32_t FaceIndexMap::nbFaces() const
{
    return chart_->nbFaces();
}

} // namespace seam
