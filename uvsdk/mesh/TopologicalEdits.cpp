// Topological vertices: every fan of faces around a coordinate gets its own
// vertex record, taken from the coordinate's group; edge cuts and sews split
// and merge those records without allocating.

#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/VertexHalfedgeLists.h"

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

void SourceMesh::splitTopologicalVertices(VertexHalfedgeLists& lists)
{
    if (coordinates_.empty())
        return;
    boost::container::small_vector<Halfedge*, 16> pending;
    std::vector<std::uint8_t> inPending(halfedges_.size(), 0);
    auto take = [&](Halfedge* h) { inPending[halfedgeIndex(h)] = 0; };
    std::size_t cursor = 0;
    // Halfedges only ever leave the pending list, so the first one left never
    // moves backwards.
    auto firstPending = [&]() -> Halfedge* {
        for (; cursor < pending.size(); ++cursor)
            if (inPending[halfedgeIndex(pending[cursor])])
                return pending[cursor];
        return nullptr;
    };

    for (std::size_t c = 0; c + 1 < coordinateVertexOffsets_.size(); ++c) {
        Vertex* head = &vertices_[coordinateVertexOffsets_[c]];
        pending.clear();
        cursor = 0;
        lists.forEach(head, [&](Halfedge* h) {
            pending.push_back(h);
            inPending[halfedgeIndex(h)] = 1;
        });
        if (pending.empty())
            continue;

        bool first = true;
        while (Halfedge* a = firstPending()) {
            Vertex* owner = head;
            if (!first) {
                owner = spareVertex(*head);
            }
            auto assign = [&](Halfedge* h) {
                take(h);
                if (owner != head) {
                    lists.remove(h);
                    h->setVertex(owner);
                    lists.add(h);
                }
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
            first = false;
        }
    }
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
