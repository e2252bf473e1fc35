#include "uvsdk/mesh/Vertex.h"

#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/util/NumericCast.h"

#include <cstdint>

namespace mesh {

const Point& invalidPoint()
{
    static const Point point = Point::Constant(kNaN);
    return point;
}

bool Vertex::isOnBoundary() const
{
    Halfedge* s = halfedge_;
    if (!s || s->opposite())
        return false;
    // q: the last outgoing halfedge before the walk closes or meets a border.
    Halfedge* q = s;
    for (;;) {
        Halfedge* n = q->prev()->opposite();
        if (!n || n == s)
            break;
        q = n;
    }
    Halfedge* r = q->prev();
    if (r->opposite())
        return false;
    // Both borders ending on one coordinate are the two sides of a single cut
    // edge: the vertex is a slit tip, inside the surface.
    return s->vertex()->position() != r->sourceVertex()->position();
}

std::uint32_t Vertex::valence() const
{
    Halfedge* h0 = halfedge_;
    if (!h0)
        return 0;
    std::uint64_t count = 1;
    Halfedge* h = h0->prev();
    for (;;) {
        ++count;
        Halfedge* r = h->opposite();
        if (!r)
            break;
        h = r->prev();
        if (h->opposite() == h0)
            break;
    }
    return utilities::toU32(count);
}

} // namespace mesh
