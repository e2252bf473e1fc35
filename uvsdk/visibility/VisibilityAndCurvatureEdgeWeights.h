#pragma once
// Edge weights from the visibility of the end vertices and the dihedral angle
// across the edge: 1 on a flat, well seen edge, down to 0.01 on a hidden
// sharp crease.

#include "uvsdk/preprocess/Preprocess.h"

namespace mesh::preprocess {

namespace visibilityAndCurvatureEdgeWeightsBackend {
struct CPU {};
} // namespace visibilityAndCurvatureEdgeWeightsBackend

template <typename Backend>
class VisibilityAndCurvatureEdgeWeights;

template <>
class VisibilityAndCurvatureEdgeWeights<visibilityAndCurvatureEdgeWeightsBackend::CPU> final : public EdgeWeights
{
public:
    // Views placed around the mesh for the visibility term.
    static constexpr std::uint64_t kNbViews = 128;

    std::ostream& print(std::ostream& stream) const override;
    // 0 with every weight written; -1 when the visibility failed (weights
    // untouched). Exceptions propagate.
    std::int32_t computeEdgeWeights(const SourceMesh& mesh, float* weights) override;
};

} // namespace mesh::preprocess
