// Topological vertices: every fan of faces around a coordinate gets its own
// vertex record, taken from the coordinate's group; edge cuts and sews split
// and merge those records without allocating.

#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/VertexHalfedgeLists.h"
#include "uvsdk/util/ThreadPool.h"

#include <boost/container/small_vector.hpp>

#include <stdexcept>

namespace mesh {

namespace {

// Arriving halfedge -> the next arriving halfedge around its vertex.
Halfedge* forward(Halfedge* d)
{
    return d->next()->opposite();
}

} // namespace

Vertex* SourceMesh::spareVertex(Vertex& v)
{
    const std::uint32_t c = coordinateIndex(v.position());
    Vertex* begin = vertices_.data() + coordinateVertexOffsets_.at(c);
    Vertex* end = vertices_.data() + coordinateVertexOffsets_.at(std::size_t(c) + 1);
    Vertex* spare = nullptr;
    for (Vertex* w = begin; w != end && !spare; ++w)
        if (w != &v && !w->isValid())
            spare = w;
    if (!spare)
        throw std::logic_error("No spare vertex record left in a coordinate group");
    *spare = v;
    return spare;
}

void SourceMesh::splitTopologicalVertices(const VertexHalfedgeLists& lists)
{
    // Face construction pointed every halfedge at its coordinate's group head.
    // Walking a coordinate's list in halfedge order meets its fans in the order
    // of their earliest halfedge: the first fan keeps the head, later ones take
    // spare records. A coordinate's fans, halfedges and records are its own, so
    // coordinates are split in parallel.
    if (coordinates_.empty())
        return;
    std::vector<std::uint8_t> assigned(halfedges_.size(), 0);
    Halfedge* const base = halfedges_.data();
    lists.forEachCoordinate(utilities::thread::ThreadPool::instance(), [&](std::uint32_t c) {
        Vertex* head = vertices_.data() + coordinateVertexOffsets_[c];
        for (const VertexHalfedgeLists::Entry& entry : lists.listOf(c)) {
            if (assigned[entry.halfedge])
                continue;
            Halfedge* a = base + entry.halfedge;
            Vertex* owner = head->halfedge() ? spareVertex(*head) : head;
            auto assign = [&](Halfedge* h) {
                assigned[static_cast<std::size_t>(h - base)] = 1;
                h->setVertex(owner);
            };
            assign(a);
            Halfedge* d = a;
            bool closed = false;
            for (Halfedge* n = forward(d); n; n = forward(d)) {
                if (n == a) {
                    closed = true;
                    break;
                }
                d = n;
                assign(d);
            }
            owner->setHalfedge(d->next());
            if (!closed)
                for (Halfedge* b = a->opposite() ? a->opposite()->prev() : nullptr; b;
                     b = b->opposite() ? b->opposite()->prev() : nullptr)
                    assign(b);
        }
    });
}

Vertex* SourceMesh::detachFan(Halfedge& p)
{
    Vertex* v = p.vertex();
    for (Halfedge* d = forward(&p); d; d = forward(d)) {
        if (d == &p) {
            v->setHalfedge(p.opposite());
            return nullptr;
        }
    }
    Vertex* w = spareVertex(*v);
    w->setHalfedge(p.opposite());
    for (Halfedge* x = p.opposite()->prev(); x;) {
        x->setVertex(w);
        if (!x->opposite())
            break;
        x = x->opposite()->prev();
    }
    return w;
}

std::pair<Vertex*, Vertex*> SourceMesh::cutEdge(Halfedge& h)
{
    Halfedge* o = h.opposite();
    Vertex* second = detachFan(*o);
    Vertex* first = detachFan(h);
    o->setOpposite(nullptr);
    h.setOpposite(nullptr);
    return {first, second};
}

Vertex* SourceMesh::mergeFans(Halfedge& p, Halfedge& q)
{
    Halfedge* r = &p;
    for (Halfedge* d = forward(r); d && d != &p; d = forward(d))
        r = d;
    if (r->next() == &q)
        return nullptr;
    Vertex* f = q.prev()->vertex();
    for (Halfedge* x = q.prev(); x;) {
        x->setVertex(p.vertex());
        if (!x->opposite())
            break;
        x = x->opposite()->prev();
    }
    f->reset();
    return f;
}

std::pair<Vertex*, Vertex*> SourceMesh::sewHalfedges(Halfedge& a, Halfedge& b)
{
    Vertex* second = mergeFans(b, a);
    Vertex* first = mergeFans(a, b);
    a.setOpposite(&b);
    b.setOpposite(&a);
    return {first, second};
}

} // namespace mesh
