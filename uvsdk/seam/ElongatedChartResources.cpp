#include "uvsdk/seam/ElongatedChartResources.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/VertexShortestPaths.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <unordered_set>

namespace seam::elongated_island {

namespace {

using EdgeType = Diagram::edge_type;
using VertexType = Diagram::vertex_type;

double edgeLength(const EdgeType& e)
{
    return std::hypot(e.vertex1()->x() - e.vertex0()->x(), e.vertex1()->y() - e.vertex0()->y());
}

// Calls f on every half-edge leaving v.
template <typename F>
void forEachLeaving(const VertexType& v, std::size_t limit, F&& f)
{
    const EdgeType* start = v.incident_edge();
    const EdgeType* e = start;
    for (std::size_t k = 0; k < limit && e; ++k) {
        f(*e);
        e = e->rot_next();
        if (e == start)
            return;
    }
}

// One walk along the medial edges from a start vertex, depth first; each
// vertex is reached once, through its arrival edge.
struct MedialSearch {
    struct Node {
        const EdgeType* arrival = nullptr;
        std::size_t from = 0;
        double distance = 0.0;
        bool visited = false;
    };
    const Diagram& diagram;
    std::vector<Node> nodes;
    std::optional<std::size_t> farthest;

    std::size_t indexOf(const VertexType* v) const { return std::size_t(v - diagram.vertices().data()); }

    MedialSearch(const Diagram& d, const VertexType* start) : diagram(d), nodes(d.vertices().size())
    {
        const std::size_t limit = d.edges().size();
        std::vector<std::size_t> stack{indexOf(start)};
        nodes[stack.back()].visited = true;
        while (!stack.empty()) {
            const std::size_t v = stack.back();
            stack.pop_back();
            forEachLeaving(d.vertices()[v], limit, [&](const EdgeType& e) {
                if (e.color() != InnerEdge || !e.vertex1())
                    return;
                const std::size_t w = indexOf(e.vertex1());
                if (nodes[w].visited)
                    return;
                nodes[w] = {&e, v, nodes[v].distance + edgeLength(e), true};
                if (!farthest || nodes[w].distance > nodes[*farthest].distance)
                    farthest = w;
                stack.push_back(w);
            });
        }
    }
};

// The point of an edge nearest to p: its distance and its place along the
// edge (0 at the start, 1 at the end).
std::pair<double, double> nearestOnEdge(const EdgeType& e, const Eigen::Vector2d& p)
{
    const Eigen::Vector2d a(e.vertex0()->x(), e.vertex0()->y()), b(e.vertex1()->x(), e.vertex1()->y());
    const Eigen::Vector2d d = b - a;
    const double t = d.squaredNorm() > 0.0 ? std::clamp((p - a).dot(d) / d.squaredNorm(), 0.0, 1.0) : 0.0;
    return {(a + t * d - p).norm(), t};
}

// Each boundary vertex's chunk along the medial path (0 at its end B): the
// corners reached down the side branches of the path take the chunk where
// their branch leaves it; the vertices that are no corner of the diagram
// (straight angles) take the chunk of the path point nearest to them.
std::vector<std::uint64_t> labelBoundaryByChunk(const mesh::Mesh& chart, const OutlineDiagram& outline,
                                                const MedialPath& path, double chunkLength, std::uint64_t count,
                                                const mesh::BoundaryLoop& loop, const double* uvs)
{
    const std::size_t limit = outline.diagram->edges().size();
    const auto chunkAt = [&](double travelled) {
        const double chunk = std::ceil(travelled / chunkLength) - 1.0;
        return std::uint64_t(std::clamp(chunk, 0.0, double(count - 1)));
    };
    std::vector<std::uint64_t> labels(chart.nbVertices(), 0);
    const auto flood = [&](const EdgeType& start, std::uint64_t label) {
        std::deque<const EdgeType*> queue{&start};
        for (std::size_t steps = 0; !queue.empty() && steps < limit; ++steps) {
            const EdgeType* q = queue.front();
            queue.pop_front();
            if (q->color() == EndsAtCorner) {
                labels[std::size_t(q->vertex1()->color())] = label;
                continue;
            }
            if (q->vertex1())
                forEachLeaving(*q->vertex1(), limit, [&](const EdgeType& s) {
                    if (s.color() != OuterEdge && &s != q->twin())
                        queue.push_back(&s);
                });
        }
    };
    std::vector<double> startOf(path.edges.size());
    double travelled = 0.0;
    for (std::size_t i = 0; i < path.edges.size(); ++i) {
        const EdgeType* e = path.edges[i];
        startOf[i] = travelled;
        travelled += edgeLength(*e);
        const EdgeType* next = i + 1 < path.edges.size() ? path.edges[i + 1] : nullptr;
        forEachLeaving(*e->vertex1(), limit, [&](const EdgeType& s) {
            if (s.color() != OuterEdge && &s != e->twin() && &s != next)
                flood(s, chunkAt(travelled));
        });
    }

    const std::unordered_set<const mesh::Vertex*> corners(outline.corners.begin(), outline.corners.end());
    for (const mesh::Halfedge* h : loop) {
        if (corners.count(h->vertex()))
            continue;
        const std::size_t v = chart.vertexIndex(h->vertex());
        const Eigen::Vector2d p = (Eigen::Vector2d(uvs[2 * v], uvs[2 * v + 1]) - outline.origin) * outline.scale;
        double best = std::numeric_limits<double>::infinity(), along = 0.0;
        for (std::size_t i = 0; i < path.edges.size(); ++i)
            if (const auto [d, t] = nearestOnEdge(*path.edges[i], p); d < best) {
                best = d;
                along = startOf[i] + t * edgeLength(*path.edges[i]);
            }
        labels[v] = chunkAt(along);
    }
    return labels;
}

// For each chunk boundary, the two boundary vertices where the labels along
// the loop change: the later vertex of a pair in the loop's first half, the
// earlier one in its second half.
std::vector<std::pair<const mesh::Vertex*, const mesh::Vertex*>>
chunkCrossingPairs(const mesh::Mesh& chart, const mesh::BoundaryLoop& loop, const std::vector<std::uint64_t>& labels,
                   std::uint64_t count)
{
    std::vector<boost::container::small_vector<const mesh::Vertex*, 2>> buckets(count);
    std::vector<const mesh::Vertex*> p;
    for (const mesh::Halfedge* h : loop)
        p.push_back(h->vertex());
    const std::size_t m = p.size(), half = m / 2;
    for (std::size_t j = 0; j + 1 < m; ++j) {
        const std::uint64_t a = labels[chart.vertexIndex(p[j])], b = labels[chart.vertexIndex(p[j + 1])];
        if (a == b || std::min(a, b) >= count)
            continue;
        buckets[std::min(a, b)].push_back(j < half ? p[j + 1] : p[j]);
    }
    std::vector<std::pair<const mesh::Vertex*, const mesh::Vertex*>> pairs;
    for (const auto& bucket : buckets)
        if (bucket.size() == 2)
            pairs.emplace_back(bucket[0], bucket[1]);
    return pairs;
}

} // namespace

MedialPath longestMedialPath(const Diagram& diagram)
{
    const auto& edges = diagram.edges();
    const auto first = std::find_if(edges.begin(), edges.end(), [](const EdgeType& e) {
        return (e.color() == StartsAtCorner || e.color() == InnerEdge) && e.vertex1();
    });
    if (first == edges.end())
        return {};
    const MedialSearch sweep(diagram, first->vertex1());
    if (!sweep.farthest)
        return {};
    const MedialSearch back(diagram, &diagram.vertices()[*sweep.farthest]);
    if (!back.farthest)
        return {};
    MedialPath path;
    path.length = back.nodes[*back.farthest].distance;
    for (std::size_t v = *back.farthest; back.nodes[v].arrival; v = back.nodes[v].from)
        path.edges.push_back(back.nodes[v].arrival->twin());
    return path;
}

double medialWidth(const MedialPath& path)
{
    double width = -std::numeric_limits<double>::infinity();
    if (path.edges.empty())
        return width;
    std::vector<const VertexType*> vertices{path.edges.front()->vertex0()};
    for (const EdgeType* e : path.edges)
        vertices.push_back(e->vertex1());
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    for (const VertexType* v : vertices)
        forEachLeaving(*v, limit, [&](const EdgeType& e) {
            if (e.color() != InnerEdge && e.color() != OuterEdge && e.vertex1())
                width = std::max(width, edgeLength(e));
        });
    return width;
}

const mesh::BoundaryLoop* outerBoundary(const mesh::Mesh& chart, const double* uvs)
{
    const mesh::BoundaryLoop* outer = nullptr;
    double smallest = std::numeric_limits<double>::infinity();
    for (const mesh::BoundaryLoop& loop : chart.boundaries())
        for (const mesh::Halfedge* h : loop) {
            const double u = uvs[2 * std::size_t(chart.vertexIndex(h->vertex()))];
            if (u < smallest) {
                smallest = u;
                outer = &loop;
            }
        }
    return outer;
}

std::unique_ptr<ElongatedChartResources> ElongatedChartResources::create(const mesh::Mesh&)
{
    return nullptr;
}

std::unique_ptr<ElongatedChartResources> ElongatedChartResources::buildFromFlattening(const mesh::Mesh& chart,
                                                                                     const double* uvs)
{
    const mesh::BoundaryLoop* loop = outerBoundary(chart, uvs);
    if (!loop)
        return nullptr;
    std::vector<const mesh::Vertex*> polygon;
    polygon.reserve(loop->size());
    for (const mesh::Halfedge* h : *loop)
        polygon.push_back(h->vertex());
    std::optional<OutlineDiagram> outline = buildOutlineVoronoi(chart, polygon, uvs);
    if (!outline || !labelOutlineDiagram(*outline, chart))
        return nullptr;
    std::unique_ptr<ElongatedChartResources> resources(new ElongatedChartResources());
    resources->chart_ = &chart;
    resources->uvs_.assign(uvs, uvs + 2 * std::size_t(chart.nbVertices()));
    resources->outline_ = std::move(*outline);
    resources->path_ = longestMedialPath(*resources->outline_.diagram);
    if (!resources->path_.edges.empty()) {
        const double width = medialWidth(resources->path_);
        resources->elongation_ = width > 0.0 ? resources->path_.length / width
                                             : std::numeric_limits<double>::infinity();
    }
    return resources;
}

std::optional<SeamSet> ElongatedChartResources::chunkSeams(double chunkElongation) const
{
    if (!std::isfinite(chunkElongation) || !(chunkElongation > 0.0) || !std::isfinite(elongation_) ||
        !(elongation_ > 0.0))
        return std::nullopt;
    const double chunks = std::ceil(elongation_ / chunkElongation);
    if (!(chunks >= 1.0) || chunks > double(chart_->nbVertices()))
        return std::nullopt;
    SeamSet seams;
    if (path_.edges.empty())
        return seams;
    const std::uint64_t count = std::uint64_t(chunks);
    const double chunkLength = path_.length / chunks;
    const mesh::BoundaryLoop& loop = *outerBoundary(*chart_, uvs_.data());
    const std::vector<std::uint64_t> labels =
        labelBoundaryByChunk(*chart_, outline_, path_, chunkLength, count, loop, uvs_.data());
    const auto pairs = chunkCrossingPairs(*chart_, loop, labels, count);

    // Crossing an edge costs its UV length.
    mesh::HalfedgeWeights weights(1.f);
    for (const mesh::Face* face : chart_->faces())
        for (const mesh::Halfedge* h : *face) {
            const std::size_t a = chart_->vertexIndex(h->vertex()), b = chart_->vertexIndex(h->sourceVertex());
            weights.setMultiplier(h, float(std::hypot(uvs_[2 * a] - uvs_[2 * b], uvs_[2 * a + 1] - uvs_[2 * b + 1])));
        }
    for (const auto& [first, second] : pairs) {
        mesh::VertexShortestPaths search(*chart_, first, &weights);
        for (const mesh::PathEdge& edge : search.pathTo(second))
            if (edge.kind == 1)
                seams.insert(const_cast<mesh::Halfedge*>(std::min(edge.halfedge, edge.opposite, std::less<>())));
    }
    return seams;
}

} // namespace seam::elongated_island
