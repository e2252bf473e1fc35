#include "uvsdk/visibility/VisibilityAndCurvatureEdgeWeights.h"

#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/visibility/VerticesVisibility.h"

#include <ostream>
#include <vector>

namespace mesh::preprocess {

using CPUEdgeWeights = VisibilityAndCurvatureEdgeWeights<visibilityAndCurvatureEdgeWeightsBackend::CPU>;

std::ostream& CPUEdgeWeights::print(std::ostream& stream) const
{
    return stream << "VisibilityAndCurvatureEdgeWeights<>";
}

std::int32_t CPUEdgeWeights::computeEdgeWeights(const SourceMesh& mesh, float* weights)
{
    std::vector<float> vertexVisibility(mesh.nbVertices(), 0.f);
    if (computeVerticesVisibility(std::span<const SourceMesh>(&mesh, 1), kNbViews, vertexVisibility.data()) != 0)
        return -1;
    mesh.computeEdgeWeights(vertexVisibility, weights);
    return 0;
}

} // namespace mesh::preprocess
