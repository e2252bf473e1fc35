#pragma once
// The Voronoi diagram of the segments of a chart's outline (its outer UV
// boundary) on a 2^31 integer grid, checked and labelled: half-edges outside
// the outline, inner half-edges that end or start at an outline corner, and
// inner half-edges that touch no corner (the medial axis); each corner
// vertex carries the chart index of the outline vertex it stands on.

#include <Eigen/Core>
#include <boost/polygon/voronoi.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace mesh {
class Mesh;
class Vertex;
} // namespace mesh

namespace seam::elongated_island {

using Diagram = boost::polygon::voronoi_diagram<double>;

enum EdgeLabel : std::uint64_t {
    Unlabelled = 0,
    EndsAtCorner = 1,
    StartsAtCorner = 2,
    InnerEdge = 4,
    OuterEdge = 8,
};

inline constexpr std::uint64_t kOutlineResolution = std::uint64_t(1) << 31;

// A diagram and the outline vertices it has corners at, counter-clockwise.
// Outline vertices on a straight (or all but straight) angle are no vertices
// of a segment diagram; they are left out of `corners`.
struct OutlineDiagram {
    std::unique_ptr<Diagram> diagram;
    std::vector<const mesh::Vertex*> corners;
    // UV to diagram coordinates: (uv - origin) * scale.
    Eigen::Vector2d origin = Eigen::Vector2d::Zero();
    double scale = 1.0;
};

// The diagram of the outline (loop order, closed) over the UVs (two per chart
// vertex), or none when the outline cannot carry one: fewer than three
// corners, a UV that is not finite, two vertices on one grid point, crossing
// or overlapping segments, or a diagram that fails its checks. A clockwise
// outline is taken counter-clockwise.
std::optional<OutlineDiagram> buildOutlineVoronoi(const mesh::Mesh& chart,
                                                  std::span<const mesh::Vertex* const> outline, const double* uvs,
                                                  std::uint64_t resolution = kOutlineResolution);

// Writes the labels; false when the corners cannot be matched to the outline
// (the diagram is then not to be read).
bool labelOutlineDiagram(OutlineDiagram& outline, const mesh::Mesh& chart);

// Whether the vertex a half-edge ends at is an outline corner: one primary
// and two secondary half-edges leave it.
bool endsAtCorner(const Diagram::edge_type& edge);

} // namespace seam::elongated_island
