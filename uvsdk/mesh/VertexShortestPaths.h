#pragma once
// Shortest paths from one vertex of a chart over its edges, settled lazily:
// a query runs Dijkstra's search only until its target is settled, and a
// later query resumes it. An edge along which two charts meet is never
// crossed; edges of the chart's border are.

#include "uvsdk/mesh/Halfedge.h"

#include <boost/heap/fibonacci_heap.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace mesh {

class Mesh;
class Vertex;

// One edge of a path: kind 1 an interior edge (the halfedge has an
// opposite), kind 3 a border edge.
struct PathEdge {
    std::uint32_t kind = 0;
    const Halfedge* halfedge = nullptr;
    const Halfedge* opposite = nullptr;
};

// The cost of crossing an edge: a base value per halfedge times an optional
// multiplier (a multiplier of 0 makes the edge free whatever its base).
class HalfedgeWeights {
public:
    explicit HalfedgeWeights(float constantBase = 1.f) : constant_(constantBase) {}

    float multiplier(const Halfedge* h) const;
    void setMultiplier(const Halfedge* h, float value) { multipliers_[h] = value; }
    float cost(const PathEdge& edge) const;

private:
    float constant_;
    std::map<const Halfedge*, float> multipliers_;
};

class VertexShortestPaths {
public:
    VertexShortestPaths(const Mesh& chart, const Vertex* source, const HalfedgeWeights* weights);

    // True once the target is settled, false when it cannot be reached.
    bool runUntil(const Vertex* target);
    // The edges of a shortest path, from the target back to the source;
    // empty for the source itself or an unreachable target.
    std::vector<PathEdge> pathTo(const Vertex* target);

private:
    struct Entry {
        float priority;
        const Vertex* vertex;
        const Vertex* predecessor;
        std::optional<PathEdge> edge;
    };
    struct Greater {
        bool operator()(const Entry& a, const Entry& b) const { return a.priority > b.priority; }
    };
    using Heap = boost::heap::fibonacci_heap<Entry, boost::heap::compare<Greater>>;

    bool isTraversable(const Vertex* u, const Vertex* v) const;

    const Mesh* chart_;
    const Vertex* source_;
    const HalfedgeWeights* weights_;
    Heap heap_;
    // Absent: never reached; a handle: queued; none: settled.
    std::unordered_map<const Vertex*, std::optional<Heap::handle_type>> state_;
    std::vector<Entry> settled_;
};

} // namespace mesh
