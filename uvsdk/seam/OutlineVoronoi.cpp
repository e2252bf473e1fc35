#include "uvsdk/seam/OutlineVoronoi.h"

#include "uvsdk/geometry/GridQuantizer.h"
#include "uvsdk/mesh/Mesh.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/polygon/segment_data.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace seam::elongated_island {

namespace {

using GridPoint = utilities::comgeo::GridQuantizer::GridPoint;
using Segment = boost::polygon::segment_data<int>;
using EdgeType = Diagram::edge_type;
using VertexType = Diagram::vertex_type;

Eigen::Vector2d uvOf(const mesh::Mesh& chart, const double* uvs, const mesh::Vertex* v)
{
    const std::size_t i = chart.vertexIndex(v);
    return {uvs[2 * i], uvs[2 * i + 1]};
}

// The outline in counter-clockwise order (the inside on the left of every
// segment); empty when its UVs are not finite or enclose no area.
std::vector<const mesh::Vertex*> counterClockwise(const mesh::Mesh& chart, std::span<const mesh::Vertex* const> outline,
                                                  const double* uvs)
{
    double twiceArea = 0.0;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Eigen::Vector2d a = uvOf(chart, uvs, outline[k]);
        const Eigen::Vector2d b = uvOf(chart, uvs, outline[(k + 1) % outline.size()]);
        if (!a.allFinite())
            return {};
        twiceArea += a.x() * b.y() - a.y() * b.x();
    }
    if (!std::isfinite(twiceArea) || twiceArea == 0.0)
        return {};
    std::vector<const mesh::Vertex*> ordered(outline.begin(), outline.end());
    if (twiceArea < 0.0)
        std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

// The outline as a polygon on the grid; false when two segments cross,
// overlap or touch other than at their shared corners.
bool isSimpleLoop(const std::vector<GridPoint>& points)
{
    // In doubles: the grid values are exact there, and integer coordinates
    // of 2^31 would overflow Boost.Geometry's 64-bit intersection products.
    namespace bg = boost::geometry;
    using Point = bg::model::d2::point_xy<double>;
    bg::model::polygon<Point, false, true> polygon;
    for (const GridPoint& p : points)
        polygon.outer().emplace_back(double(p.x()), double(p.y()));
    polygon.outer().push_back(polygon.outer().front());
    return bg::is_valid(polygon);
}

// The outline without the vertices whose turn has a sine of `tolerance` or
// less: a segment diagram has no vertex there.
std::vector<std::size_t> cornersOf(const std::vector<Eigen::Vector2d>& points, double tolerance)
{
    const std::size_t n = points.size();
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < n; ++k) {
        const Eigen::Vector2d in = (points[k] - points[(k + n - 1) % n]).normalized();
        const Eigen::Vector2d out = (points[(k + 1) % n] - points[k]).normalized();
        const double sine = in.x() * out.y() - in.y() * out.x();
        if (std::abs(sine) > tolerance || in.dot(out) < 0.0)
            kept.push_back(k);
    }
    return kept;
}

std::unique_ptr<Diagram> diagramOf(const std::vector<GridPoint>& points)
{
    std::vector<GridPoint> sorted = points;
    std::sort(sorted.begin(), sorted.end(), [](const GridPoint& a, const GridPoint& b) {
        return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
    });
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() || !isSimpleLoop(points))
        return nullptr;
    std::vector<Segment> segments;
    segments.reserve(points.size());
    GridPoint previous = points.back();
    for (const GridPoint& current : points) {
        segments.emplace_back(boost::polygon::point_data<int>(int(previous.x()), int(previous.y())),
                              boost::polygon::point_data<int>(int(current.x()), int(current.y())));
        previous = current;
    }
    auto diagram = std::make_unique<Diagram>();
    boost::polygon::construct_voronoi(segments.begin(), segments.end(), diagram.get());
    return diagram;
}

bool isValidEdge(const EdgeType& e)
{
    return e.cell() && e.twin() && (e.vertex0() || e.twin()->vertex0()) && e.cell()->incident_edge() && e.next() &&
           e.prev() && e.is_primary() == e.twin()->is_primary() && e.color() == 0;
}

// Calls f on each half-edge leaving v, at most `limit` of them; false when
// the ring did not close within the limit.
template <typename F>
bool forEachLeaving(const VertexType& v, std::size_t limit, F&& f)
{
    const EdgeType* start = v.incident_edge();
    const EdgeType* e = start;
    for (std::size_t k = 0; k < limit; ++k) {
        f(*e);
        e = e->rot_next();
        if (e == start)
            return true;
        if (!e)
            return false;
    }
    return false;
}

bool isCorner(const VertexType* v, std::size_t limit)
{
    if (!v || !v->incident_edge())
        return false;
    int primary = 0, secondary = 0;
    const bool closed = forEachLeaving(*v, limit, [&](const EdgeType& e) { (e.is_primary() ? primary : secondary)++; });
    return closed && primary == 1 && secondary == 2;
}

bool isValidOutlineDiagram(const Diagram& diagram, std::size_t outlineLength)
{
    const auto& edges = diagram.edges();
    if (!std::all_of(edges.begin(), edges.end(), isValidEdge))
        return false;
    const auto& cells = diagram.cells();
    if (!std::all_of(cells.begin(), cells.end(), [](const auto& c) { return c.incident_edge() && c.color() == 0; }))
        return false;
    const auto& vertices = diagram.vertices();
    if (!std::all_of(vertices.begin(), vertices.end(), [](const auto& v) { return v.incident_edge() && v.color() == 0; }))
        return false;
    const std::size_t corners =
        std::count_if(edges.begin(), edges.end(), [&](const EdgeType& e) { return isCorner(e.vertex1(), edges.size()); });
    return corners == 3 * outlineLength;
}

void markExteriorEdges(Diagram& diagram, const EdgeType& start)
{
    const auto& edges = diagram.edges();
    std::vector<std::uint8_t> visited(edges.size(), 0);
    std::vector<const EdgeType*> stack;
    const auto visit = [&](const EdgeType* e) {
        const std::size_t i = std::size_t(e - edges.data());
        if (!visited[i]) {
            visited[i] = 1;
            stack.push_back(e);
        }
    };
    visit(&start);
    while (!stack.empty()) {
        const EdgeType* e = stack.back();
        stack.pop_back();
        visit(e->twin());
        e->color(OuterEdge);
        if (!isCorner(e->vertex1(), edges.size()))
            visit(e->next());
    }
}

} // namespace

bool endsAtCorner(const EdgeType& edge)
{
    return isCorner(edge.vertex1(), std::numeric_limits<std::size_t>::max());
}

std::optional<OutlineDiagram> buildOutlineVoronoi(const mesh::Mesh& chart,
                                                  std::span<const mesh::Vertex* const> outline, const double* uvs,
                                                  std::uint64_t resolution)
{
    if (outline.size() < 3 || resolution > kOutlineResolution)
        return std::nullopt;
    const std::vector<const mesh::Vertex*> loop = counterClockwise(chart, outline, uvs);
    if (loop.empty())
        return std::nullopt;
    Eigen::Vector2d lo = Eigen::Vector2d::Constant(std::numeric_limits<double>::max());
    Eigen::Vector2d hi = Eigen::Vector2d::Constant(std::numeric_limits<double>::lowest());
    std::vector<Eigen::Vector2d> positions;
    for (const mesh::Vertex* v : loop) {
        positions.push_back(uvOf(chart, uvs, v));
        lo = lo.cwiseMin(positions.back());
        hi = hi.cwiseMax(positions.back());
    }
    const double side = (hi - lo).maxCoeff();
    if (!(side > 0.0))
        return std::nullopt;
    const utilities::comgeo::GridQuantizer quantizer(resolution, lo, lo + Eigen::Vector2d(side, side));
    // Nearly straight angles can still lose their diagram vertex to
    // rounding: leave out more of them until the diagram checks out.
    for (const double tolerance : {1e-9, 1e-6, 1e-4, 1e-2}) {
        const std::vector<std::size_t> kept = cornersOf(positions, tolerance);
        if (kept.size() < 3)
            return std::nullopt;
        std::vector<GridPoint> points;
        points.reserve(kept.size());
        for (const std::size_t k : kept)
            points.push_back(quantizer.quantize(positions[k]));
        std::unique_ptr<Diagram> diagram = diagramOf(points);
        if (!diagram)
            return std::nullopt; // crossing or coinciding: no tolerance mends that
        if (isValidOutlineDiagram(*diagram, kept.size())) {
            OutlineDiagram result{std::move(diagram), {}, lo, std::nextafter(double(resolution), 0.0) / side};
            for (const std::size_t k : kept)
                result.corners.push_back(loop[k]);
            return result;
        }
    }
    return std::nullopt;
}

bool labelOutlineDiagram(OutlineDiagram& outline, const mesh::Mesh& chart)
{
    Diagram& diagram = *outline.diagram;
    const std::vector<const mesh::Vertex*>& loop = outline.corners;
    const auto& edges = diagram.edges();
    const std::size_t limit = edges.size();
    const auto infinite = std::find_if(edges.begin(), edges.end(), [](const EdgeType& e) { return !e.vertex0(); });
    if (loop.empty() || infinite == edges.end())
        return false;
    markExteriorEdges(diagram, *infinite);
    for (const EdgeType& e : edges) {
        if (e.color() != Unlabelled)
            continue;
        if (isCorner(e.vertex1(), limit))
            e.color(EndsAtCorner);
        else if (isCorner(e.vertex0(), limit))
            e.color(StartsAtCorner);
        else
            e.color(InnerEdge);
    }

    // Corner indexing: from the half-edge leaving the end of a segment,
    // around the cell of the next segment to the half-edge leaving the
    // following corner, once round the outline.
    const auto first = std::find_if(edges.begin(), edges.end(), [](const EdgeType& e) {
        return e.color() == StartsAtCorner && e.cell()->contains_segment();
    });
    if (first == edges.end())
        return false;
    const std::size_t n = loop.size();
    const std::size_t k = first->cell()->source_index();
    const EdgeType* h = first->twin();
    std::size_t i = k;
    for (std::size_t corner = 0; corner < n; ++corner) {
        const VertexType* v = h->vertex1();
        if (!v || i >= n)
            return false;
        v->color(chart.vertexIndex(loop[i]));
        if (h->next()->color() == StartsAtCorner)
            h = h->next()->twin();
        std::size_t steps = 0;
        do {
            h = h->prev();
            if (++steps > limit)
                return false;
        } while (h->color() != StartsAtCorner);
        h = h->twin();
        i = (i + 1) % n;
        if (i == k)
            return corner + 1 == n;
    }
    return false;
}

} // namespace seam::elongated_island
