#pragma once
// For every coordinate of a source mesh under construction, the halfedges that
// arrive at it, in halfedge order, each with the coordinate it starts from.
// Face construction points every halfedge at its coordinate's group head, so
// these are the halfedge lists of the group heads. Pairing and fan splitting
// read them one coordinate at a time, so both run in parallel over coordinates.

#include "uvsdk/util/ThreadPool.h"

#include <cstdint>
#include <span>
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
    // list by halfedge index.
    VertexHalfedgeLists(utilities::thread::ThreadPool& pool, const HalfedgeEnds& ends, std::size_t nbCoordinates);

    std::size_t nbLists() const { return offsets_.size() - 1; }
    std::span<const Entry> listOf(std::uint32_t coordinate) const
    {
        return {entries_.data() + offsets_[coordinate], entries_.data() + offsets_[coordinate + 1]};
    }

private:
    std::vector<std::uint32_t> offsets_;
    std::vector<Entry> entries_;
};

} // namespace mesh
