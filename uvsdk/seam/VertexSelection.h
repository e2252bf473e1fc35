#pragma once
// How the Seamster picks the terminal vertices of a chart: the vertices of
// highest multi-scale curvature until they cover a share of the chart's
// total curvature.

#include "uvsdk/config/AttributeTraits.h"
#include "uvsdk/config/Configurable.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace mesh {
class Mesh;
class Vertex;
} // namespace mesh

namespace seam::vertices_selection {

class Base {
public:
    virtual ~Base() = default;
    virtual std::ostream& writeName(std::ostream& stream) const = 0;
    // Indices into the chart's vertex list; may be empty.
    virtual std::vector<std::uint32_t> select(const mesh::Mesh& chart) const = 0;
    virtual utilities::config::Configurable& configurable() = 0;
};

class Curvature final : public Base, public utilities::config::Configurable {
public:
    Curvature();
    std::ostream& writeName(std::ostream& stream) const override;
    std::vector<std::uint32_t> select(const mesh::Mesh& chart) const override;
    utilities::config::Configurable& configurable() override { return *this; }

private:
    utilities::config::Attribute<DistortionNeighborsRadiusTraits> distortionNeighborsRadius_{3u};
    utilities::config::Attribute<ReducedDistortionTraits> reducedDistortion_{0.2f};
    utilities::config::Attribute<MaximumTerminalVerticesCountTraits> maximumTerminalVerticesCount_{100u};
};

// For closed charts: the chart mapped onto the sphere, its faces clustered
// by the distortion of that map (the faces above a percentile, split into
// connected parts, again and again), and in each cluster's worst face the
// vertex of largest angle deficit. Empty for a chart with a boundary or when
// the spherical map fails.
class SphericalParam final : public Base, public utilities::config::Configurable {
public:
    SphericalParam();
    std::ostream& writeName(std::ostream& stream) const override;
    std::vector<std::uint32_t> select(const mesh::Mesh& chart) const override;
    utilities::config::Configurable& configurable() override { return *this; }

private:
    utilities::config::Attribute<ClusterPercentileTraits> clusterPercentile_{0.5f};
};

// One vertex per cluster of faces of high value (one value per face, chart
// order): a cluster's faces above its `percentile` value form the next
// clusters, down to a smallest size.
std::vector<std::uint32_t> clusterRepresentativeVertices(const mesh::Mesh& chart, const std::vector<double>& faceValues,
                                                         float percentile);
// 1 - (sum of the corner angles around the vertex) / 2 pi; 0 on the boundary.
float angleDeficit(const mesh::Vertex& vertex);

// The vertices of highest value until they cover `fraction` of the total
// (at least three while values are positive), never more than `maximum`.
std::vector<std::uint32_t> topCurvatureVertices(const mesh::Mesh& chart, const std::vector<float>& values,
                                                float fraction, std::uint32_t maximum);

} // namespace seam::vertices_selection
