// Chart upkeep after the source mesh cut or sewed one edge: boundary loops,
// boundary positions and the vertex array follow with constant list work,
// except where the chart may have split (cut) or two borders joined (sew).

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/Mesh.h"

#include <iterator>

namespace mesh {

namespace {

BoundaryLoop::iterator cyclicNext(BoundaryLoop& loop, BoundaryLoop::iterator it)
{
    ++it;
    return it == loop.end() ? loop.begin() : it;
}

BoundaryLoop::iterator cyclicPrev(BoundaryLoop& loop, BoundaryLoop::iterator it)
{
    return it == loop.begin() ? std::prev(loop.end()) : std::prev(it);
}

} // namespace

Mesh* Mesh::onEdgeCut(Halfedge* p, Halfedge* q, Vertex* r, Vertex* s)
{
    if (!r && !s) {
        addSlitLoop(p, q);
        return nullptr;
    }
    if (r && !s) {
        insertIntoLoop(p, q);
        insertVertex(r);
        return nullptr;
    }
    if (!r && s) {
        insertIntoLoop(q, p);
        insertVertex(s);
        return nullptr;
    }
    VertexHalfedgeCirculator last = VertexHalfedgeCirculator::end(*p->sourceVertex());
    --last;
    Halfedge* b = *last;
    Halfedge* c = p->vertex()->halfedge();
    if (engine_->boundaryPosition(b).loop == engine_->boundaryPosition(c).loop)
        return splitOff(p, q);
    mergeLoops(p, q);
    insertVertex(r);
    insertVertex(s);
    return nullptr;
}

void Mesh::addSlitLoop(Halfedge* p, Halfedge* q)
{
    BoundaryLoops::iterator loop = appendLoop();
    loop->push_back(p);
    loop->push_back(q);
    engine_->boundaryPosition(p) = {loop, loop->begin()};
    engine_->boundaryPosition(q) = {loop, std::next(loop->begin())};
}

void Mesh::insertIntoLoop(Halfedge* p, Halfedge* q)
{
    Halfedge* x = p->vertex()->halfedge();
    const ChartEngine::BoundaryPosition at = engine_->boundaryPosition(x);
    BoundaryLoop::iterator qNode = at.loop->insert(at.node, q);
    BoundaryLoop::iterator pNode = at.loop->insert(at.node, p);
    engine_->boundaryPosition(q) = {at.loop, qNode};
    engine_->boundaryPosition(p) = {at.loop, pNode};
}

void Mesh::mergeLoops(Halfedge* p, Halfedge* q)
{
    Halfedge* c = p->vertex()->halfedge();
    Halfedge* h = q->vertex()->halfedge();
    const ChartEngine::BoundaryPosition cPos = engine_->boundaryPosition(c);
    const ChartEngine::BoundaryPosition hPos = engine_->boundaryPosition(h);
    BoundaryLoops::iterator d = cPos.loop;
    BoundaryLoops::iterator v = hPos.loop;

    engine_->boundaryPosition(q) = {d, d->insert(cPos.node, q)};
    // V from h to its end, then from its start: its cyclic order from h.
    for (auto it = hPos.node; it != v->end();) {
        auto moved = it++;
        engine_->setBoundaryLoop(*moved, d);
        d->splice(cPos.node, *v, moved);
    }
    while (!v->empty()) {
        engine_->setBoundaryLoop(v->front(), d);
        d->splice(cPos.node, *v, v->begin());
    }
    boundaries_.erase(v);
    engine_->boundaryPosition(p) = {d, d->insert(cPos.node, p)};
}

void Mesh::onEdgesSewn(Halfedge* p, Halfedge* q, Vertex* r, Vertex* s)
{
    if (engine_->boundaryPosition(p).loop != engine_->boundaryPosition(q).loop) {
        rebuildFromFace(p->face());
        return;
    }
    if (r && s) {
        splitLoop(p, q);
        removeVertex(s);
        removeVertex(r);
    } else if (r) {
        removeFromLoop(p, q);
        removeVertex(r);
    } else if (s) {
        removeFromLoop(q, p);
        removeVertex(s);
    } else {
        removeSlitLoop(p, q);
    }
}

void Mesh::removeFromLoop(Halfedge* p, Halfedge* q)
{
    for (Halfedge* h : {p, q}) {
        const ChartEngine::BoundaryPosition at = engine_->boundaryPosition(h);
        at.loop->erase(at.node);
        engine_->resetBoundaryPosition(h);
    }
}

void Mesh::removeSlitLoop(Halfedge* p, Halfedge* q)
{
    BoundaryLoops::iterator loop = engine_->boundaryPosition(p).loop;
    boundaries_.erase(loop);
    engine_->resetBoundaryPosition(p);
    engine_->resetBoundaryPosition(q);
}

void Mesh::splitLoop(Halfedge* p, Halfedge* q)
{
    const ChartEngine::BoundaryPosition pPos = engine_->boundaryPosition(p);
    const ChartEngine::BoundaryPosition qPos = engine_->boundaryPosition(q);
    BoundaryLoops::iterator l = pPos.loop;
    BoundaryLoop& loop = *l;
    BoundaryLoop::iterator b = cyclicNext(loop, pPos.node);
    BoundaryLoop::iterator d = cyclicNext(loop, qPos.node);
    BoundaryLoop::iterator e = cyclicPrev(loop, pPos.node);
    BoundaryLoop::iterator f = cyclicPrev(loop, qPos.node);
    loop.erase(pPos.node);
    loop.erase(qPos.node);
    engine_->resetBoundaryPosition(p);
    engine_->resetBoundaryPosition(q);

    BoundaryLoops::iterator n = appendLoop();
    auto moveFrontToBack = [&] {
        engine_->setBoundaryLoop(loop.front(), n);
        n->splice(n->end(), loop, loop.begin());
    };
    auto moveBackToFront = [&] {
        engine_->setBoundaryLoop(loop.back(), n);
        n->splice(n->begin(), loop, std::prev(loop.end()));
    };
    if (loop.begin() != b) {
        while (!loop.empty() && loop.begin() != d) {
            moveFrontToBack();
            if (loop.begin() == b)
                break;
        }
    }
    const bool flag = !loop.empty() && loop.begin() == b;
    const BoundaryLoop::iterator stop = flag ? f : e;
    while (!loop.empty() && std::prev(loop.end()) != stop)
        moveBackToFront();
}

} // namespace mesh
