#include "uvsdk/seam/CutAsDisk.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/seam/CutAsDiskPaths.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/seam/Seamer.h"

#include <algorithm>
#include <deque>
#include <numeric>

namespace seam {

namespace {

// Candidate closing edges tested for separation before a search gives up.
constexpr std::size_t kMaxCandidatesPerSearch = 64;
// Start vertices of one brute-force search.
constexpr std::size_t kBruteForceStartVertices = 16;

constexpr std::uint8_t kTreeEdge = 1, kCotreeEdge = 2, kLoopEdge = 4;

} // namespace

struct CutAsDisk::State {
    mesh::SourceScene& scene;
    mesh::Mesh& chart;
    const EdgeWeights& weights;
    std::uint32_t engine;
};

CutAsDisk::CutAsDisk(mesh::SourceScene& scene, mesh::Mesh& chart, const EdgeWeights& weights)
    : state_(std::make_unique<State>(State{scene, chart, weights, engineIndexOf(scene, chart)}))
{
}

CutAsDisk::~CutAsDisk() = default;

void CutAsDisk::cut(const std::vector<mesh::Halfedge*>& halfedges)
{
    for (mesh::Halfedge* h : halfedges)
        if (h->opposite())
            state_->scene.cutEdge(state_->engine, *h);
}

bool CutAsDisk::joinBoundaries()
{
    mesh::Mesh& chart = state_->chart;
    const mesh::SourceMesh& mesh = chart.chartEngine()->sourceMesh();
    // Each pass merges at least two loops, so there can be no more passes
    // than loops; a pass that merges nothing ends the joining as a failure.
    for (std::uint32_t passes = chart.nbBoundaries(); chart.nbBoundaries() >= 2; --passes) {
        if (passes == 0)
            return false;
        const std::uint32_t before = chart.nbBoundaries();
        auto loop = chart.boundaries().begin();
        const mesh::Vertex* a = loop->front()->sourceVertex();
        ++loop;
        const mesh::Vertex* b = loop->front()->sourceVertex();
        if (a == b)
            return false;
        cut_as_disk::EdgeCost cost(mesh, state_->weights);
        cut_as_disk::ShortestPathTree tree(chart, cost, false);
        tree.growUntil(*a, b);
        if (!tree.reached(*b))
            return false;
        std::vector<mesh::Halfedge*> path;
        for (cut_as_disk::PathRecord* r = &tree.record(*b); r->predecessor; r = r->predecessor)
            path.push_back(r->predecessorHalfedge);
        cut(path);
        if (chart.nbBoundaries() >= before)
            return false;
    }
    return true;
}

bool CutAsDisk::reduceGenus(std::size_t nbStartVertices, bool joinAfterEachCut)
{
    mesh::Mesh& chart = state_->chart;
    const std::vector<mesh::Vertex*> order = cut_as_disk::sortVerticesByScore(chart, state_->weights);
    std::vector<mesh::Vertex*> starts(order.begin(), order.begin() + std::min(nbStartVertices, order.size()));
    mesh::ChartTopology topology = mesh::computeChartTopology(chart);
    while (topology.genus > 0) {
        std::vector<mesh::Halfedge*> best;
        float bestCost = std::numeric_limits<float>::infinity();
        cut_as_disk::EdgeCost cost(chart.chartEngine()->sourceMesh(), state_->weights);
        for (mesh::Vertex* start : starts) {
            // A start vertex split by an earlier cut may have left the chart.
            if (!start->isValid() || chart.vertexIndex(start) >= chart.nbVertices() ||
                chart.vertices()[chart.vertexIndex(start)] != start)
                continue;
            std::vector<mesh::Halfedge*> loop = cut_as_disk::cheapestLoopFrom(chart, state_->weights, *start);
            float total = 0.f;
            for (mesh::Halfedge* h : loop)
                total += cost(*h);
            if (!loop.empty() && total < bestCost) {
                bestCost = total;
                best = std::move(loop);
            }
        }
        if (best.empty())
            return false;
        cut(best);
        if (joinAfterEachCut && !joinBoundaries())
            return false;
        const mesh::ChartTopology after = mesh::computeChartTopology(chart);
        if (after.genus < 0 || after.genus >= topology.genus || after.F != topology.F)
            return false;
        topology = after;
    }
    return true;
}

std::int32_t CutAsDiskBruteForce::cutChart()
{
    const bool reduced = reduceGenus(kBruteForceStartVertices, true);
    return reduced && joinBoundaries() ? 0 : -1;
}

std::int32_t CutAsDiskBruteForceOnLessVisible::cutChart()
{
    const bool reduced = reduceGenus(1, true);
    return reduced && joinBoundaries() ? 0 : -1;
}

std::int32_t CutAsDiskGreedy::cutChart()
{
    const bool reduced = reduceGenus(1, false);
    return reduced && joinBoundaries() ? 0 : -1;
}

namespace cut_as_disk {

std::vector<mesh::Vertex*> sortVerticesByScore(const mesh::Mesh& chart, const EdgeWeights& weights)
{
    std::vector<mesh::Vertex*> vertices = chart.vertices();
    std::vector<float> scores(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        scores[i] = vertexScore(*vertices[i], weights);
    std::vector<std::size_t> order(vertices.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return scores[l] < scores[r]; });
    std::vector<mesh::Vertex*> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order)
        sorted.push_back(vertices[i]);
    return sorted;
}

std::vector<mesh::Halfedge*> cheapestLoopFrom(const mesh::Mesh& chart, const EdgeWeights& weights,
                                              const mesh::Vertex& root)
{
    const mesh::SourceMesh& mesh = chart.chartEngine()->sourceMesh();
    EdgeCost cost(mesh, weights);
    // Boundary edges are free to walk, so every boundary loop hangs off the
    // tree as if it were contracted to a point: the interior edges left to the
    // dual tree then close exactly 2 x genus loops. A tree over interior
    // edges only would take interior edges between boundary vertices from
    // the dual tree and, once a chart has a long boundary, leave no loop at
    // all (the second handle of a genus-2 chart was never found).
    ShortestPathTree tree(chart, cost, false);
    tree.grow(root);

    std::vector<std::uint8_t> marks(mesh.nbHalfedges(), 0);
    auto mark = [&](const mesh::Halfedge* h, std::uint8_t bit) {
        marks[mesh.halfedgeIndex(h)] |= bit;
        if (h->opposite())
            marks[mesh.halfedgeIndex(h->opposite())] |= bit;
    };
    for (const mesh::Vertex* v : chart.vertices())
        if (const mesh::Halfedge* h = tree.record(*v).predecessorHalfedge)
            mark(h, kTreeEdge);

    // Dual spanning tree over the faces, crossing interior edges off the tree.
    if (chart.faces().empty())
        return {};
    std::vector<std::uint8_t> visited(mesh.nbFaces(), 0);
    std::deque<const mesh::Face*> queue{chart.faces().front()};
    visited[mesh.faceIndex(chart.faces().front())] = 1;
    while (!queue.empty()) {
        const mesh::Face* f = queue.front();
        queue.pop_front();
        for (const mesh::Halfedge* h : *f) {
            if (!h->opposite() || (marks[mesh.halfedgeIndex(h)] & kTreeEdge))
                continue;
            const mesh::Face* g = h->opposite()->face();
            if (visited[mesh.faceIndex(g)])
                continue;
            visited[mesh.faceIndex(g)] = 1;
            mark(h, kCotreeEdge);
            queue.push_back(g);
        }
    }

    struct Candidate {
        float cost;
        mesh::Halfedge* edge;
    };
    std::vector<Candidate> candidates;
    for (const mesh::Face* f : chart.faces())
        for (mesh::Halfedge* h : *f) {
            const mesh::Halfedge* o = h->opposite();
            if (!o || mesh.halfedgeIndex(o) < mesh.halfedgeIndex(h) || marks[mesh.halfedgeIndex(h)])
                continue;
            if (!tree.reached(*h->vertex()) || !tree.reached(*h->sourceVertex()))
                continue;
            candidates.push_back({tree.record(*h->vertex()).distance + tree.record(*h->sourceVertex()).distance +
                                      cost(*h),
                                  h});
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& l, const Candidate& r) { return l.cost < r.cost; });

    TwoSidedFlood flood(mesh);
    const std::size_t tested = std::min(candidates.size(), kMaxCandidatesPerSearch);
    for (std::size_t c = 0; c < tested; ++c) {
        mesh::Halfedge* closing = candidates[c].edge;
        // The tree paths from both ends, up to their last common vertex.
        std::vector<PathRecord*> up, down;
        for (PathRecord* r = &tree.record(*closing->vertex()); r; r = r->predecessor)
            up.push_back(r);
        for (PathRecord* r = &tree.record(*closing->sourceVertex()); r; r = r->predecessor)
            down.push_back(r);
        while (up.size() > 1 && down.size() > 1 && up[up.size() - 2] == down[down.size() - 2]) {
            up.pop_back();
            down.pop_back();
        }
        std::vector<mesh::Halfedge*> loop{closing};
        for (std::size_t i = 0; i + 1 < up.size(); ++i)
            loop.push_back(up[i]->predecessorHalfedge);
        for (std::size_t i = 0; i + 1 < down.size(); ++i)
            loop.push_back(down[i]->predecessorHalfedge);
        for (mesh::Halfedge* h : loop)
            mark(h, kLoopEdge);
        // Non-separating: the faces on both sides of the closing edge stay
        // connected once the loop is removed.
        const bool separates = flood.meet(*closing->face(), *closing->opposite()->face(), marks, kLoopEdge) != 0;
        for (mesh::Halfedge* h : loop) {
            marks[mesh.halfedgeIndex(h)] &= static_cast<std::uint8_t>(~kLoopEdge);
            if (h->opposite())
                marks[mesh.halfedgeIndex(h->opposite())] &= static_cast<std::uint8_t>(~kLoopEdge);
        }
        if (!separates)
            return loop;
    }
    return {};
}

} // namespace cut_as_disk

} // namespace seam
