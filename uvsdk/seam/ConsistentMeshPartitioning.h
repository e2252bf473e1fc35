#pragma once
// Consistent mesh partitioning: every face of a chart gets its shape
// diameter (how thick the solid is behind it), the values are clustered
// with a Gaussian mixture, the labels smoothed by an alpha-expansion graph
// cut whose edge weights come from the dihedral angle (and, by choice, the
// edge length), and the chart is cut wherever two faces disagree. Parts of
// like thickness (a limb, a body) end up as charts of their own.

#include "uvsdk/config/AttributeTraits.h"
#include "uvsdk/seam/AlphaExpansion.h"
#include "uvsdk/seam/FaceIndexMap.h"
#include "uvsdk/seam/Seamer.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace seam {

namespace smoothnessTerm {
struct Angle {};          // weight -log(theta / pi): coplanar faces hold together
struct AngleAndLength {}; // weight |cos theta| + L / (L + mean length)
} // namespace smoothnessTerm

// The angle in [0, pi] between the normals of the two faces of an interior
// edge, from the opposite halfedge's face to this one's.
float edgeNormalsAngle(const mesh::Halfedge* h, float);
double edgeNormalsAngle(const mesh::Halfedge* h, double);
// Initial value plus the 3D lengths of the edges.
template <typename T>
T edgeLengthSum(const std::vector<const mesh::Halfedge*>& edges, T initial);

// Each interior edge of the chart once, by the lower-addressed halfedge.
std::vector<const mesh::Halfedge*> collectInteriorEdges(const mesh::Mesh& chart);

struct FaceLabelling {
    enum Status : std::int32_t { Labelled = 0, TooFewFaces = 1, NotNormalisable = 2, MixtureFailed = 3 };
    std::int32_t status = Labelled;
    std::vector<std::uint64_t> labels; // chart face order
};

// One label per face from one value per face: a Gaussian mixture of
// `nbGaussians` components fitted to the values (seeded, so that the same
// input gives the same labels), then, unless `smoothing` is 0, smoothed by
// the graph cut.
template <typename T, typename SmoothnessTerm>
FaceLabelling clusterFaceValues(const mesh::Mesh& chart, const std::vector<T>& values, std::uint64_t nbGaussians,
                                std::uint64_t kmIterations, std::uint64_t emIterations, T varianceFloor, T smoothing,
                                const FaceIndexMap& faces);

template <typename Scalar, typename SmoothnessTerm>
class ConsistentMeshPartitioning final : public ChartSeamer {
public:
    ConsistentMeshPartitioning(mesh::SourceScene& scene, mesh::ChartEngine& engine);

    const utilities::config::AttributeAccessors<bool>& classBoolAttributes() const override;
    const utilities::config::AttributeAccessors<float>& classFloatAttributes() const override;
    const utilities::config::AttributeAccessors<unsigned>& classUintAttributes() const override;

    // 0 when the chart was processed (cut or not), -1 when the mixture could
    // not be fitted (nothing cut).
    std::int32_t seamChart(mesh::Mesh& chart) override;
    std::ostream& writeName(std::ostream& stream) const override;

    // The labels seamChart would cut along, without cutting.
    FaceLabelling computeFaceLabels(const mesh::Mesh& chart) const;

private:
    utilities::config::Attribute<SdfNbRaysPerFaceTraits> sdfNbRaysPerFace_{128u};
    utilities::config::Attribute<SdfConeAngleDegTraits> sdfConeAngleDeg_{120.f};
    utilities::config::Attribute<SdfStandardDeviationWindowTraits> sdfStdDeviationWindow_{true};
    utilities::config::Attribute<SdfNormalizationAlphaTraits> sdfNormalizationAlpha_{4.f};
    utilities::config::Attribute<SdfFilteringIterationsTraits> sdfFilteringIterations_{2u};
    utilities::config::Attribute<ClusteringNbGaussiansTraits> clusteringNbGaussians_{4u};
    utilities::config::Attribute<ClusteringKMIterationsTraits> clusteringKMIterations_{50u};
    utilities::config::Attribute<ClusteringEMIterationsTraits> clusteringEMIterations_{50u};
    utilities::config::Attribute<ClusteringVarianceFloorPowerTraits> clusteringVarianceFloorPower_{10u};
    utilities::config::Attribute<GraphCutSmoothingTraits> graphCutSmoothing_{6.f};
};

extern template class ConsistentMeshPartitioning<float, smoothnessTerm::Angle>;
extern template class ConsistentMeshPartitioning<float, smoothnessTerm::AngleAndLength>;
extern template class ConsistentMeshPartitioning<double, smoothnessTerm::Angle>;
extern template class ConsistentMeshPartitioning<double, smoothnessTerm::AngleAndLength>;

} // namespace seam
