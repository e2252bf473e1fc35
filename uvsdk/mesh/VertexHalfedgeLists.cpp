#include "uvsdk/mesh/VertexHalfedgeLists.h"

#include "uvsdk/util/NumericCast.h"

#include <stdexcept>

namespace mesh {

VertexHalfedgeLists::VertexHalfedgeLists(Vertex* base, std::size_t nbVertices, Halfedge* halfedgeBase,
                                         std::size_t nbHalfedges)
    : base_(base), nbVertices_(nbVertices), halfedgeBase_(halfedgeBase), heads_(nbVertices, kNone),
      tails_(nbVertices, kNone), next_(nbHalfedges, kNone), prev_(nbHalfedges, kNone),
      owner_(nbHalfedges, kNone), origin_(nbHalfedges, kNone)
{
    utilities::toU32(nbVertices);
    utilities::toU32(nbHalfedges);
}

std::uint32_t VertexHalfedgeLists::indexOf(const Vertex* v) const
{
    const std::uint32_t i = utilities::indexIn(static_cast<const Vertex*>(base_), v);
    if (i >= nbVertices_)
        throw std::out_of_range("Vertex record outside the mesh's vertex array");
    return i;
}

std::uint32_t VertexHalfedgeLists::halfedgeIndex(const Halfedge* h) const
{
    const std::uint32_t i = utilities::indexIn(static_cast<const Halfedge*>(halfedgeBase_), h);
    if (i >= next_.size())
        throw std::out_of_range("Halfedge outside the mesh's halfedge array");
    return i;
}

void VertexHalfedgeLists::add(Halfedge* h)
{
    const std::uint32_t list = indexOf(h->vertex());
    const std::uint32_t i = halfedgeIndex(h);
    if (owner_[i] != kNone)
        unlink(owner_[i], i);
    owner_[i] = list;
    origin_[i] = indexOf(h->prev()->vertex());
    next_[i] = kNone;
    prev_[i] = tails_[list];
    if (tails_[list] != kNone)
        next_[tails_[list]] = i;
    else
        heads_[list] = i;
    tails_[list] = i;
}

void VertexHalfedgeLists::addNew(Halfedge* h, std::uint32_t list, std::uint32_t origin)
{
    const std::uint32_t i = halfedgeIndex(h);
    if (list >= nbVertices_ || owner_[i] != kNone)
        throw std::logic_error("Halfedge list entry added twice or outside the vertex array");
    owner_[i] = list;
    origin_[i] = origin;
    prev_[i] = tails_[list];
    if (tails_[list] != kNone)
        next_[tails_[list]] = i;
    else
        heads_[list] = i;
    tails_[list] = i;
}

Halfedge* VertexHalfedgeLists::find(const Vertex* a, const Vertex* b) const
{
    const std::uint32_t origin = indexOf(a);
    for (std::uint32_t i = heads_[indexOf(b)]; i != kNone; i = next_[i])
        if (origin_[i] == origin)
            return halfedgeBase_ + i;
    return nullptr;
}

void VertexHalfedgeLists::unlink(std::uint32_t list, std::uint32_t i)
{
    if (prev_[i] != kNone)
        next_[prev_[i]] = next_[i];
    else
        heads_[list] = next_[i];
    if (next_[i] != kNone)
        prev_[next_[i]] = prev_[i];
    else
        tails_[list] = prev_[i];
    next_[i] = prev_[i] = owner_[i] = kNone;
}

void VertexHalfedgeLists::remove(Halfedge* h)
{
    const std::uint32_t i = halfedgeIndex(h);
    const std::uint32_t list = indexOf(h->vertex());
    if (owner_[i] == list)
        unlink(list, i);
}

} // namespace mesh
