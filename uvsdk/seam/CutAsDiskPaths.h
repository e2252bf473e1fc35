#pragma once
// Path machinery of the cut-as-disk strategies over one chart: the cost of
// cutting an edge, vertex scores, shortest-path trees and the two-sided face
// flood. Per-element arrays are indexed by the element numbers of the chart's
// source mesh, which holds every chart of the engine.

#include "uvsdk/mesh/Halfedge.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace mesh {
class Face;
class Mesh;
class SourceMesh;
class Vertex;
} // namespace mesh

namespace seam {
class EdgeWeights;
}

namespace seam::cut_as_disk {

// weight x length of the edge, the same for both halfedges; 0 on a boundary.
class EdgeCost {
public:
    EdgeCost(const mesh::SourceMesh& mesh, const EdgeWeights& weights);
    float operator()(const mesh::Halfedge& h);

private:
    const mesh::SourceMesh& mesh_;
    const EdgeWeights& weights_;
    std::vector<float> cache_;
};

// The smallest raw weight of the halfedges leaving the vertex.
float vertexScore(const mesh::Vertex& v, const EdgeWeights& weights);

struct PathRecord {
    const mesh::Vertex* vertex = nullptr;
    PathRecord* predecessor = nullptr;
    mesh::Halfedge* predecessorHalfedge = nullptr;
    std::uint32_t hops = 0;
    float distance = std::numeric_limits<float>::max();
};

class ShortestPathTree {
public:
    // interiorOnly: paths use only edges with a face on both sides; otherwise
    // boundary edges are free to walk along.
    ShortestPathTree(const mesh::Mesh& chart, EdgeCost& cost, bool interiorOnly);

    void grow(const mesh::Vertex& root) { growUntil(root, nullptr); }
    // Stops once the target is settled.
    void growUntil(const mesh::Vertex& root, const mesh::Vertex* target);

    PathRecord& record(const mesh::Vertex& v);
    bool reached(const mesh::Vertex& v) { return record(v).distance != std::numeric_limits<float>::max(); }

private:
    const mesh::SourceMesh& mesh_;
    EdgeCost& cost_;
    bool interiorOnly_;
    std::vector<PathRecord> records_;
};

// Whether two faces stay connected when the marked edges are removed: 0
// they meet, 1 faceA's side closed first, 2 faceB's side closed first.
class TwoSidedFlood {
public:
    explicit TwoSidedFlood(const mesh::SourceMesh& mesh);
    int meet(const mesh::Face& faceA, const mesh::Face& faceB, const std::vector<std::uint8_t>& marks,
             std::uint8_t mask);

private:
    const mesh::SourceMesh& mesh_;
    std::vector<const mesh::Face*> stackA_, stackB_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t generation_ = 0;
};

// Outgoing halfedges of a vertex in turning order.
template <typename F>
void forEachOutgoing(const mesh::Vertex& v, F&& f);

} // namespace seam::cut_as_disk

#include "uvsdk/mesh/Vertex.h"

template <typename F>
void seam::cut_as_disk::forEachOutgoing(const mesh::Vertex& v, F&& f)
{
    mesh::Halfedge* first = v.halfedge();
    mesh::Halfedge* h = first;
    do {
        f(*h);
        h = h->prev()->opposite();
    } while (h && h != first);
}
