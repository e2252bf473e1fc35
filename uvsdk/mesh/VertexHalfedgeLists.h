#pragma once
// For every vertex record of a source mesh under construction, the halfedges
// that arrive at it, in the order they were added. Intrusive lists over two
// per-halfedge link arrays, so that filling them allocates nothing per corner.

#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Vertex.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace mesh {

class VertexHalfedgeLists {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // One empty list per vertex record; room for `nbHalfedges` halfedges of the
    // array that starts at `halfedgeBase`.
    VertexHalfedgeLists(Vertex* base, std::size_t nbVertices, Halfedge* halfedgeBase, std::size_t nbHalfedges);

    std::uint32_t indexOf(const Vertex* v) const;
    // Appends h to the list of the vertex it points to.
    void add(Halfedge* h);
    // The first halfedge in b's list whose origin is a.
    Halfedge* find(const Vertex* a, const Vertex* b) const;
    // The same by record indices, for callers that already know them.
    Halfedge* find(std::uint32_t a, std::uint32_t b) const
    {
        for (std::uint32_t i = heads_.at(b); i != kNone; i = next_[i])
            if (origin_[i] == a)
                return halfedgeBase_ + i;
        return nullptr;
    }
    // Appends h (never added before) to the list of record `vertex`, whose
    // origin record is `origin`.
    void addNew(Halfedge* h, std::uint32_t vertex, std::uint32_t origin);
    // Removes h from the list of the vertex it points to (nothing when absent).
    void remove(Halfedge* h);
    std::size_t size(const Vertex* v) const
    {
        std::size_t n = 0;
        for (std::uint32_t i = heads_[indexOf(v)]; i != kNone; i = next_[i])
            ++n;
        return n;
    }

    template <typename F>
    void forEach(const Vertex* v, F&& f) const
    {
        for (std::uint32_t i = heads_[indexOf(v)]; i != kNone; i = next_[i])
            f(halfedgeBase_ + i);
    }

private:
    std::uint32_t halfedgeIndex(const Halfedge* h) const;
    void unlink(std::uint32_t list, std::uint32_t i);

    Vertex* base_;
    std::size_t nbVertices_;
    Halfedge* halfedgeBase_;
    std::vector<std::uint32_t> heads_, tails_;
    // Per halfedge: list links, owning list, and the index of its origin
    // record, so that a search never touches the halfedge records.
    std::vector<std::uint32_t> next_, prev_, owner_, origin_;
};

} // namespace mesh
