#include "uvsdk/mesh/FaceAdjacency.h"

#include "uvsdk/mesh/SourceMesh.h"

namespace mesh {

FaceAdjacency::FaceAdjacency(utilities::thread::ThreadPool& pool, const SourceMesh& mesh)
{
    const Face* const faces = mesh.faces().data();
    const Halfedge* const halfedges = mesh.halfedges().data();
    const std::size_t nbFaces = mesh.nbFaces(), nbHalfedges = mesh.nbHalfedges();
    firstHalfedge.resize(nbFaces + 1);
    across.resize(nbHalfedges);
    // A source mesh keeps each face's halfedges as one run in loop order.
    utilities::thread::parallelFor(pool, nbFaces, 1u << 14, [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
        for (std::uint64_t f = begin; f < end; ++f)
            firstHalfedge[f] = static_cast<std::uint32_t>(faces[f].halfedge() - halfedges);
    });
    firstHalfedge[nbFaces] = static_cast<std::uint32_t>(nbHalfedges);
    utilities::thread::parallelFor(pool, nbHalfedges, 1u << 14,
                                   [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
                                       for (std::uint64_t h = begin; h < end; ++h) {
                                           const Halfedge* o = halfedges[h].opposite();
                                           across[h] = o ? static_cast<std::uint32_t>(o->face() - faces) : kNone;
                                       }
                                   });
}

} // namespace mesh
