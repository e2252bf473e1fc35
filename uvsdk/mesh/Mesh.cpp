// Chart accessors, growth from a seed face, rebuild and consistency check.

#include "uvsdk/mesh/Mesh.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/ElementProperty.h"
#include "uvsdk/mesh/FaceAdjacency.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/NumericCast.h"

#include "uvsdk/util/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace mesh {

Mesh::Mesh(ChartEngine* engine) : engine_(engine) {}

Mesh::Mesh(ChartEngine* engine, Face* seed) : engine_(engine)
{
    growFromFace(seed);
}

std::uint32_t Mesh::nbVertices() const
{
    return utilities::toU32(vertices_.size());
}

std::uint32_t Mesh::nbFaces() const
{
    return utilities::toU32(faces_.size());
}

std::uint32_t Mesh::nbBoundaries() const
{
    return utilities::toU32(boundaries_.size());
}

bool Mesh::hasBoundary() const
{
    return std::any_of(boundaries_.begin(), boundaries_.end(), [](const BoundaryLoop& l) { return l.size() >= 3; });
}

bool Mesh::allVerticesHaveUVs() const
{
    return std::all_of(vertices_.begin(), vertices_.end(), [](const Vertex* v) { return v->hasUV(); });
}

std::uint32_t Mesh::vertexIndex(const Vertex* vertex) const
{
    const auto it = std::lower_bound(vertices_.begin(), vertices_.end(), vertex,
                                     [](const Vertex* a, const Vertex* b) { return std::less<const Vertex*>()(a, b); });
    return utilities::toU32(it - vertices_.begin());
}

std::uint32_t Mesh::chartEngineIndex() const
{
    return engine_->manager()->chartEngineIndex(engine_);
}

const SourceMesh& Mesh::sourceMeshData() const
{
    return engine_->sourceMesh();
}

BoundaryLoops::iterator Mesh::appendLoop()
{
    boundaries_.emplace_back();
    return std::prev(boundaries_.end());
}

void Mesh::growFromFace(Face* seed)
{
    SourceMesh& source = engine_->sourceMesh();
    faces_.reserve(source.nbFaces());
    faces_.push_back(seed);
    ElementProperty<Face, bool> visited(source.faces().data(), source.faces().size(), false);
    visited[seed] = true;
    vertices_.reserve(source.nbMaxTopologicalVertices());
    if (source.nbFaces() >= kParallelGrowth) {
        if (const FaceAdjacency* adjacency = engine_->growthAdjacency()) {
            Face* const faceBase = source.faces().data();
            for (std::size_t i = 0; i < faces_.size(); ++i) {
                const auto f = static_cast<std::size_t>(faces_[i] - faceBase);
                for (std::uint32_t h = adjacency->firstHalfedge[f]; h < adjacency->firstHalfedge[f + 1]; ++h) {
                    const std::uint32_t across = adjacency->across[h];
                    if (across != FaceAdjacency::kNone && !visited.at(across)) {
                        visited.at(across) = true;
                        faces_.push_back(faceBase + across);
                    }
                }
            }
        } else {
            for (std::size_t i = 0; i < faces_.size(); ++i) {
                const Halfedge* const first = faces_[i]->halfedge();
                const Halfedge* g = first;
                do {
                    if (const Halfedge* o = g->opposite()) {
                        if (!visited[o->face()]) {
                            visited[o->face()] = true;
                            faces_.push_back(o->face());
                        }
                    }
                    g = g->next();
                } while (g != first);
            }
        }
        if (faces_.size() >= kParallelGrowth) {
            collectInParallel();
            return;
        }
        // A small chart of a large mesh: its faces are known, the rest is
        // collected below without walking again.
    }

    // Each vertex record is collected once; a chart that holds a large part of
    // its mesh takes them in address order by scanning the marks instead of
    // sorting.
    ElementProperty<Vertex, bool> collected(source.vertices().data(), source.vertices().size(), false);
    BoundaryLoop pending;
    std::uint64_t triangles = nbTriangles_;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        Face* f = faces_[i];
        engine_->setChartOfFace(f, this);
        triangles += f->nbVertices() - 2;
        area_ += f->area();
        Halfedge* g = f->halfedge();
        do {
            if (!collected[g->vertex()]) {
                collected[g->vertex()] = true;
                vertices_.push_back(g->vertex());
            }
            if (Halfedge* o = g->opposite()) {
                if (!visited[o->face()]) {
                    visited[o->face()] = true;
                    faces_.push_back(o->face());
                }
            } else {
                pending.push_back(g);
                engine_->setBoundaryNode(g, std::prev(pending.end()));
            }
            g = g->next();
        } while (g != f->halfedge());
    }
    nbTriangles_ = utilities::toU32(triangles);
    faces_.shrink_to_fit();
    formBoundaryLoops(pending);

    const std::size_t nbRecords = source.vertices().size();
    if (vertices_.size() * 16 > nbRecords) {
        vertices_.clear();
        Vertex* records = source.vertices().data();
        for (std::size_t i = 0; i < nbRecords; ++i)
            if (collected.at(i))
                vertices_.push_back(records + i);
    } else {
        std::sort(vertices_.begin(), vertices_.end(), std::less<Vertex*>());
    }
    vertices_.shrink_to_fit();
}

void Mesh::collectInParallel()
{
    using utilities::thread::parallelFor;
    using utilities::thread::Range;
    utilities::thread::ThreadPool& pool = utilities::thread::ThreadPool::instance();
    SourceMesh& source = engine_->sourceMesh();
    constexpr std::uint64_t kChunk = 4096;

    // Per range of the face array: its triangles, its boundary halfedges in
    // walking order and the marks of its vertex records; the areas are summed
    // in face order after, as a sequential growth would.
    const std::vector<Range> ranges = utilities::thread::parallelRanges(pool, faces_.size(), kChunk);
    std::vector<std::uint64_t> triangles(ranges.size(), 0);
    std::vector<std::vector<Halfedge*>> boundary(ranges.size());
    std::vector<float> areas(faces_.size());
    std::vector<std::uint8_t> collected(source.vertices().size(), 0);
    Vertex* const records = source.vertices().data();
    parallelFor(pool, faces_.size(), kChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        std::uint64_t count = 0;
        for (std::uint64_t i = begin; i < end; ++i) {
            Face* f = faces_[i];
            engine_->setChartOfFace(f, this);
            count += f->nbVertices() - 2;
            areas[i] = f->area();
            Halfedge* g = f->halfedge();
            do {
                std::atomic_ref<std::uint8_t>(collected[static_cast<std::size_t>(g->vertex() - records)])
                    .store(1, std::memory_order_relaxed);
                if (!g->opposite())
                    boundary[r].push_back(g);
                g = g->next();
            } while (g != f->halfedge());
        }
        triangles[r] = count;
    });
    std::uint64_t total = nbTriangles_;
    for (std::uint64_t t : triangles)
        total += t;
    nbTriangles_ = utilities::toU32(total);
    for (float a : areas)
        area_ += a;
    faces_.shrink_to_fit();

    BoundaryLoop pending;
    for (const std::vector<Halfedge*>& part : boundary)
        for (Halfedge* g : part) {
            pending.push_back(g);
            engine_->setBoundaryNode(g, std::prev(pending.end()));
        }
    formBoundaryLoops(pending);

    // The marks, scanned in record order, give the vertices in address order.
    const std::vector<Range> recordRanges = utilities::thread::parallelRanges(pool, collected.size(), 1u << 16);
    std::vector<std::size_t> firstVertex(recordRanges.size() + 1, 0);
    parallelFor(pool, collected.size(), 1u << 16, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        firstVertex[r + 1] = static_cast<std::size_t>(
            std::count(collected.begin() + static_cast<std::ptrdiff_t>(begin),
                       collected.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t(1)));
    });
    for (std::size_t r = 0; r < recordRanges.size(); ++r)
        firstVertex[r + 1] += firstVertex[r];
    vertices_.resize(firstVertex.back());
    parallelFor(pool, collected.size(), 1u << 16, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        Vertex** out = vertices_.data() + firstVertex[r];
        for (std::uint64_t i = begin; i < end; ++i)
            if (collected[i])
                *out++ = records + i;
    });
    vertices_.shrink_to_fit();
}

void Mesh::formBoundaryLoops(BoundaryLoop& pending)
{
    while (!pending.empty()) {
        BoundaryLoops::iterator loop = appendLoop();
        Halfedge* h0 = pending.front();
        loop->splice(loop->end(), pending, pending.begin());
        engine_->setBoundaryLoop(h0, loop);
        for (Halfedge* m = h0->vertex()->halfedge(); m != h0; m = m->vertex()->halfedge()) {
            ChartEngine::BoundaryPosition& position = engine_->boundaryPosition(m);
            if (position.isNull() || position.loop == loop)
                throw std::logic_error("A boundary vertex does not start its fan with its boundary halfedge");
            loop->splice(loop->end(), pending, position.node);
            position.loop = loop;
        }
    }
}

void Mesh::clearContents()
{
    for (BoundaryLoop& loop : boundaries_)
        for (Halfedge* h : loop)
            engine_->resetBoundaryPosition(h);
    boundaries_.clear();
    for (Face* f : faces_)
        engine_->clearChartOfFace(f);
    faces_.clear();
    vertices_.clear();
    nbTriangles_ = 0;
    area_ = 0.0;
}

void Mesh::rebuildFromFace(Face* seed)
{
    clearContents();
    growFromFace(seed);
}

Mesh* Mesh::splitOff(Halfedge* p, Halfedge* q)
{
    rebuildFromFace(p->face());
    if (engine_->chartOfFace(q->face()))
        return nullptr;
    return new Mesh(engine_, q->face());
}

bool Mesh::isValid() const
{
    if (!std::is_sorted(vertices_.begin(), vertices_.end(), std::less<Vertex*>()) ||
        std::adjacent_find(vertices_.begin(), vertices_.end()) != vertices_.end())
        return false;

    for (const BoundaryLoop& loop : boundaries_) {
        if (loop.size() < 2)
            return false;
        for (auto it = loop.begin(); it != loop.end(); ++it) {
            Halfedge* d = *it;
            Halfedge* c = std::next(it) == loop.end() ? loop.front() : *std::next(it);
            const Vertex* e = d->vertex();
            if (e->halfedge() != c)
                return false;
            VertexHalfedgeCirculator last = VertexHalfedgeCirculator::end(*e);
            --last;
            if (*last != d)
                return false;
        }
    }
    if (faces_.empty())
        return boundaries_.empty() && vertices_.empty();

    const SourceMesh& source = engine_->sourceMesh();
    BoundaryLoops loops = boundaries_;
    ElementProperty<Face, bool> faceSeen(source.faces().data(), source.faces().size(), false);
    ElementProperty<Vertex, bool> vertexSeen(source.vertices().data(), source.vertices().size(), false);
    std::vector<Face*> queue{faces_.front()};
    std::vector<Vertex*> reached;
    faceSeen[faces_.front()] = true;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Halfedge* w = queue[i]->halfedge();
        do {
            if (!vertexSeen[w->vertex()]) {
                vertexSeen[w->vertex()] = true;
                reached.push_back(w->vertex());
            }
            if (Halfedge* o = w->opposite()) {
                if (!faceSeen[o->face()]) {
                    faceSeen[o->face()] = true;
                    queue.push_back(o->face());
                }
            } else {
                for (auto loop = loops.begin(); loop != loops.end(); ++loop) {
                    auto node = std::find(loop->begin(), loop->end(), w);
                    if (node != loop->end()) {
                        loop->erase(node);
                        if (loop->empty())
                            loops.erase(loop);
                        break;
                    }
                }
            }
            w = w->next();
        } while (w != queue[i]->halfedge());
    }
    std::vector<Face*> faces = faces_;
    std::sort(queue.begin(), queue.end(), std::less<Face*>());
    std::sort(faces.begin(), faces.end(), std::less<Face*>());
    if (queue != faces || !loops.empty())
        return false;
    std::sort(reached.begin(), reached.end(), std::less<Vertex*>());
    return reached == vertices_;
}

void Mesh::insertVertex(Vertex* vertex)
{
    vertices_.insert(std::lower_bound(vertices_.begin(), vertices_.end(), vertex, std::less<Vertex*>()), vertex);
}

void Mesh::removeVertex(Vertex* vertex)
{
    const auto range = std::equal_range(vertices_.begin(), vertices_.end(), vertex, std::less<Vertex*>());
    if (range.first != range.second)
        vertices_.erase(range.first);
}

} // namespace mesh
