#pragma once
// The core of the Seamster's seam search: a cheap tree of mesh paths that
// joins a chart's terminal vertices (an approximate Steiner tree: terminal
// distances, their minimum spanning tree, and each tree edge expanded into a
// mesh path on which edges already chosen cost nothing). Boundary edges cost
// nothing, so one terminal per boundary loop joins the tree to the loop.

#include "uvsdk/mesh/SourceMesh.h"

#include <boost/heap/fibonacci_heap.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace mesh {
class Mesh;
class Vertex;
} // namespace mesh

namespace seam {

class EdgeWeights;

// An edge named by its halfedges: kind 1 interior (other = opposite), kind 3
// boundary (other null).
using EdgeHalfedges = mesh::SourceEdge::Pair;

class PathCost {
public:
    explicit PathCost(const EdgeWeights& weights) : weights_(&weights) {}
    float operator()(const EdgeHalfedges& edge) const;
    void setMultiplier(const mesh::Halfedge* h, float value) { multipliers_[h] = value; }
    std::optional<float> multiplier(const mesh::Halfedge* h) const;

private:
    const EdgeWeights* weights_;
    std::map<const mesh::Halfedge*, float> multipliers_;
};

// Single-source Dijkstra over a chart's vertices that resumes for further
// targets.
class ShortestPathSearch {
public:
    ShortestPathSearch(const mesh::Mesh& chart, const mesh::Vertex& source, const PathCost& cost);
    bool reach(const mesh::Vertex& target);
    // From the target back to the source; empty for the source itself or an
    // unreachable target.
    std::vector<EdgeHalfedges> pathTo(const mesh::Vertex& target);
    float distanceTo(const mesh::Vertex& target);

private:
    struct Entry {
        float distance;
        const mesh::Vertex* vertex;
        const mesh::Vertex* predecessor;
        EdgeHalfedges edge;
    };
    struct Farther {
        bool operator()(const Entry& a, const Entry& b) const { return a.distance > b.distance; }
    };
    using Heap = boost::heap::fibonacci_heap<Entry, boost::heap::compare<Farther>>;

    enum class State : std::uint8_t { Unseen, Open, Settled };

    std::uint32_t indexOf(const mesh::Vertex& v) const { return mesh_->vertexIndex(&v); }

    const mesh::SourceMesh* mesh_;
    const mesh::Vertex* source_;
    const PathCost& cost_;
    Heap open_;
    // Flat per-vertex arrays over the source mesh's dense vertex numbers: the
    // searches run once per terminal, and hashing every visit dominated them.
    std::vector<State> states_;
    std::vector<Heap::handle_type> handles_;
    std::vector<float> settledDistance_;
    std::vector<Entry> settled_;
};

struct TreeEdge {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    float distance = 0.f;
};

struct TerminalGraph {
    struct Edge {
        float distance = 0.f;
        std::uint32_t first = 0, second = 0; // node positions, first < second
    };
    struct Node {
        std::uint32_t position = 0;
        std::uint32_t vertex = 0;
        std::vector<std::uint32_t> edges;
    };
    std::vector<Node> nodes;
    std::vector<Edge> edges;
};

std::vector<std::uint32_t> boundaryTerminals(const mesh::Mesh& chart);
TerminalGraph buildTerminalGraph(const std::vector<std::uint32_t>& terminals, const mesh::Mesh& chart,
                                 const EdgeWeights& weights);
std::vector<std::uint32_t> spanningTreeEdges(const TerminalGraph& graph);
std::vector<TreeEdge> terminalTree(const std::vector<std::uint32_t>& terminals, const mesh::Mesh& chart,
                                   const EdgeWeights& weights);
std::vector<EdgeHalfedges> treeCuts(const mesh::Mesh& chart, const std::vector<TreeEdge>& tree,
                                    const EdgeWeights& weights);

} // namespace seam
