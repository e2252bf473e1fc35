#include "uvsdk/seam/CutAsDiskPaths.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/seam/EdgeWeights.h"

#include <boost/heap/fibonacci_heap.hpp>

#include <optional>

namespace seam::cut_as_disk {

EdgeCost::EdgeCost(const mesh::SourceMesh& mesh, const EdgeWeights& weights)
    : mesh_(mesh), weights_(weights), cache_(mesh.nbHalfedges(), -1.f)
{
}

float EdgeCost::operator()(const mesh::Halfedge& h)
{
    const mesh::Halfedge* c = &h;
    if (h.opposite() && mesh_.halfedgeIndex(h.opposite()) < mesh_.halfedgeIndex(&h))
        c = h.opposite();
    float& cached = cache_[mesh_.halfedgeIndex(c)];
    if (cached >= 0.f)
        return cached;
    if (!c->opposite())
        return cached = 0.f;
    const float length = (*c->vertex()->position() - *c->sourceVertex()->position()).norm();
    return cached = weights_.value(*c) * length;
}

float vertexScore(const mesh::Vertex& v, const EdgeWeights& weights)
{
    float score = std::numeric_limits<float>::infinity();
    forEachOutgoing(v, [&](const mesh::Halfedge& h) { score = std::min(score, weights.value(h)); });
    return score;
}

ShortestPathTree::ShortestPathTree(const mesh::Mesh& chart, EdgeCost& cost, bool interiorOnly)
    : mesh_(chart.chartEngine()->sourceMesh()), cost_(cost), interiorOnly_(interiorOnly),
      records_(mesh_.nbMaxTopologicalVertices())
{
    for (const mesh::Vertex* v : chart.vertices())
        records_[mesh_.vertexIndex(v)].vertex = v;
}

PathRecord& ShortestPathTree::record(const mesh::Vertex& v)
{
    return records_[mesh_.vertexIndex(&v)];
}

void ShortestPathTree::growUntil(const mesh::Vertex& root, const mesh::Vertex* target)
{
    struct Closer {
        bool operator()(const PathRecord* a, const PathRecord* b) const { return a->distance > b->distance; }
    };
    using Heap = boost::heap::fibonacci_heap<PathRecord*, boost::heap::compare<Closer>>;
    Heap heap;
    std::vector<std::optional<Heap::handle_type>> handles(records_.size());
    std::vector<std::uint8_t> settled(records_.size(), 0);

    PathRecord& start = record(root);
    start.distance = 0.f;
    handles[mesh_.vertexIndex(&root)] = heap.push(&start);
    while (!heap.empty()) {
        PathRecord* u = heap.top();
        heap.pop();
        const std::uint32_t ui = mesh_.vertexIndex(u->vertex);
        settled[ui] = 1;
        handles[ui].reset();
        if (u->vertex == target)
            return;
        forEachOutgoing(*u->vertex, [&](mesh::Halfedge& h) {
            if (interiorOnly_ && !h.opposite())
                return;
            const std::uint32_t wi = mesh_.vertexIndex(h.vertex());
            PathRecord& w = records_[wi];
            if (!w.vertex || settled[wi])
                return;
            const float c = h.opposite() ? cost_(h) : 0.f;
            if (c + u->distance < w.distance) {
                w.distance = c + u->distance;
                w.predecessor = u;
                w.predecessorHalfedge = &h;
                w.hops = u->hops + 1;
                if (handles[wi])
                    heap.increase(*handles[wi]); // closer means higher priority
                else
                    handles[wi] = heap.push(&w);
            }
        });
    }
}

TwoSidedFlood::TwoSidedFlood(const mesh::SourceMesh& mesh) : mesh_(mesh), stamps_(mesh.nbFaces(), 0) {}

int TwoSidedFlood::meet(const mesh::Face& faceA, const mesh::Face& faceB, const std::vector<std::uint8_t>& marks,
                        std::uint8_t mask)
{
    const std::uint32_t labelA = generation_ + 1, labelB = generation_ + 2;
    generation_ += 2;
    stackA_.assign(1, &faceA);
    stackB_.assign(1, &faceB);
    // One face of one side; true when it reached the other side.
    auto step = [&](std::vector<const mesh::Face*>& stack, std::uint32_t own, std::uint32_t other) {
        const mesh::Face* f = stack.back();
        stack.pop_back();
        for (const mesh::Halfedge* h : *f) {
            if (!h->opposite() || (marks[mesh_.halfedgeIndex(h)] & mask))
                continue;
            const mesh::Face* g = h->opposite()->face();
            std::uint32_t& stamp = stamps_[mesh_.faceIndex(g)];
            if (stamp == own)
                continue;
            if (stamp == other || g == (own == labelA ? &faceB : &faceA))
                return true;
            stamp = own;
            stack.push_back(g);
        }
        return false;
    };
    for (;;) {
        if (step(stackA_, labelA, labelB))
            return 0;
        if (stackA_.empty())
            return 1;
        if (step(stackB_, labelB, labelA))
            return 0;
        if (stackB_.empty())
            return 2;
    }
}

} // namespace seam::cut_as_disk
