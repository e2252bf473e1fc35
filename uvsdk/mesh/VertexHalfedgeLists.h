#pragma once
// For every coordinate of a source mesh under construction, the halfedges that
// arrive at it, in halfedge order, each with the coordinate it starts from.
// Face construction points every halfedge at its coordinate's group head, so
// these are the halfedge lists of the group heads. Pairing and fan splitting
// read them one coordinate at a time, so both run in parallel over coordinates.
// They visit the coordinates in the order of their first halfedge: neighbours
// in the face array are neighbours in space, while the coordinates' own order
// (by x, then y, then z) jumps across the mesh at every step.

#include "uvsdk/util/ThreadPool.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace mesh {

// Per halfedge, in halfedge order: the coordinate it arrives at and the one it
// starts from.
struct HalfedgeEnds {
    std::vector<std::uint32_t> end;
    std::vector<std::uint32_t> origin;
};

class VertexHalfedgeLists {
public:
    struct Entry {
        std::uint32_t halfedge; // index in the source mesh's halfedge array
        std::uint32_t origin;   // coordinate the halfedge starts from
    };

    // Built in parallel on `pool`: a counting pass, a scatter and a sort of each
    // list by halfedge index. Keeps the end coordinates of `ends`.
    VertexHalfedgeLists(utilities::thread::ThreadPool& pool, HalfedgeEnds&& ends, std::size_t nbCoordinates);

    std::size_t nbLists() const { return offsets_.size() - 1; }
    std::span<const Entry> listOf(std::uint32_t coordinate) const
    {
        return {entries_.data() + offsets_[coordinate], entries_.data() + offsets_[coordinate + 1]};
    }

    // Hands over the end coordinate of every halfedge; the lists cannot be
    // walked by coordinate afterwards.
    std::vector<std::uint32_t> takeEnds() { return std::exchange(end_, {}); }

    // Calls f(coordinate) once for every coordinate that has halfedges, in
    // parallel, each from the range of halfedges that holds its first one; f
    // may touch only what belongs to its coordinate.
    template <typename F>
    void forEachCoordinate(utilities::thread::ThreadPool& pool, F&& f) const
    {
        utilities::thread::parallelFor(pool, end_.size(), 1u << 14,
                                       [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
                                           for (std::uint64_t h = begin; h < end; ++h)
                                               if (leads_[h])
                                                   f(end_[h]);
                                       });
    }

private:
    std::vector<std::uint32_t> offsets_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> end_;  // per halfedge: the coordinate it arrives at
    std::vector<std::uint8_t> leads_; // per halfedge: first of its coordinate's list
};

} // namespace mesh
