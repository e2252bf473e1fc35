#pragma once
// Compact neighbourhood of the faces of a source mesh: for every face the run
// of its halfedges, and for every halfedge the index of the face across it.
// A breadth-first walk over it reads a few bytes per face instead of the face
// and halfedge records, which are spread far apart along a wavefront.

#include "uvsdk/util/ThreadPool.h"

#include <cstdint>
#include <vector>

namespace mesh {

class SourceMesh;

struct FaceAdjacency {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Built in parallel on `pool` from the current opposites of `mesh`.
    FaceAdjacency(utilities::thread::ThreadPool& pool, const SourceMesh& mesh);

    // Face f's halfedges are [firstHalfedge[f], firstHalfedge[f + 1]), in loop
    // order from its first halfedge.
    std::vector<std::uint32_t> firstHalfedge;
    // Per halfedge: the face of its opposite, kNone on a boundary.
    std::vector<std::uint32_t> across;
};

} // namespace mesh
