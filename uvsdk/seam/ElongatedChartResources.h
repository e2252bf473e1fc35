#pragma once
// How elongated a chart is, measured on a flattening: the medial axis of
// the flattening's outer boundary (from its segment Voronoi diagram), the
// longest path along it, and the widest reach from that path to an outline
// corner; elongation = path length / width. With the same data a chart is
// cut into chunks of about equal length along the path, by shortest UV-length
// paths between the boundary vertices where the chunks meet.

#include "uvsdk/mesh/BoundaryLoop.h"
#include "uvsdk/seam/OutlineVoronoi.h"
#include "uvsdk/seam/Seamer.h"

#include <memory>
#include <optional>
#include <vector>

namespace mesh {
class Mesh;
}

namespace seam::elongated_island {

struct MedialPath {
    std::vector<const Diagram::edge_type*> edges; // from one end B to the other end A
    double length = 0.0;
};

// The longest path along the medial edges, by two farthest-vertex sweeps;
// empty when the outline has no medial edge.
MedialPath longestMedialPath(const Diagram& diagram);
// The longest reach from a vertex of the path to an outline corner joined
// to it.
double medialWidth(const MedialPath& path);

// The boundary loop of the chart that reaches the smallest u: the outer one
// of a planar flattening. Null for a chart without boundary.
const mesh::BoundaryLoop* outerBoundary(const mesh::Mesh& chart, const double* uvs);

class ElongatedChartResources {
public:
    // Flattens the chart with the non-linear map, which this build does not
    // contain yet: always null.
    static std::unique_ptr<ElongatedChartResources> create(const mesh::Mesh& chart);
    // From a flattening (two values per chart vertex); null when the outer
    // boundary carries no valid diagram. An outline without medial edge (a
    // square, a triangle) is not elongated: elongation 1.
    static std::unique_ptr<ElongatedChartResources> buildFromFlattening(const mesh::Mesh& chart, const double* uvs);

    bool isElongated(double threshold) const { return threshold <= elongation_; }
    double elongation() const { return elongation_; }
    double medialLength() const { return path_.length; }
    const MedialPath& medialPath() const { return path_; }
    const mesh::Mesh& chart() const { return *chart_; }

    // The edges to cut for ceil(elongation / chunkElongation) chunks; none
    // when the chunk elongation is not finite and positive, the elongation is
    // not finite (a zero width) or the count exceeds the chart's vertices.
    std::optional<SeamSet> chunkSeams(double chunkElongation) const;

private:
    ElongatedChartResources() = default;

    const mesh::Mesh* chart_ = nullptr;
    std::vector<double> uvs_;
    OutlineDiagram outline_;
    MedialPath path_;
    double elongation_ = 1.0;
};

} // namespace seam::elongated_island
