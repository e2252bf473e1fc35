#include "uvsdk/mesh/ChartEngine.h"

#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/FaceAdjacency.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/NumericCast.h"

#include <algorithm>
#include <memory>

namespace mesh {

namespace {

BoundaryLoops& nullLoops()
{
    static BoundaryLoops loops;
    return loops;
}

BoundaryLoop& nullLoop()
{
    static BoundaryLoop loop;
    return loop;
}

} // namespace

ChartEngine::BoundaryPosition ChartEngine::nullBoundaryPosition()
{
    return {nullLoops().end(), nullLoop().end()};
}

bool ChartEngine::BoundaryPosition::isNull() const
{
    return *this == nullBoundaryPosition();
}

ChartEngine::ChartEngine(ChartEnginesManager* manager, SourceMesh* sourceMesh)
    : manager_(manager), sourceMesh_(sourceMesh),
      chartOfFace_(utilities::thread::ThreadPool::instance(), sourceMesh->faces().data(), sourceMesh->nbFaces(),
                   nullptr),
      positions_(utilities::thread::ThreadPool::instance(), sourceMesh->halfedges().data(), sourceMesh->nbHalfedges(),
                 nullBoundaryPosition())
{
    // The first charts of a large mesh grow over the compact adjacency.
    std::unique_ptr<FaceAdjacency> adjacency;
    if (sourceMesh->nbFaces() >= Mesh::kParallelGrowth) {
        adjacency = std::make_unique<FaceAdjacency>(utilities::thread::ThreadPool::instance(), *sourceMesh);
        growthAdjacency_ = adjacency.get();
    }
    try {
        RecordArray<Face>& faces = sourceMesh_->faces();
        for (std::size_t i = 0; i < faces.size(); ++i) {
            utilities::toU32(i);
            if (chartOfFace_.at(i))
                continue;
            auto chart = std::make_unique<Mesh>(this, &faces[i]);
            charts_.push_back(chart.get());
            manager_->notifyChartCreated(chart.release());
        }
    } catch (...) {
        for (Mesh* chart : charts_)
            delete chart;
        throw;
    }
    growthAdjacency_ = nullptr;
}

ChartEngine::~ChartEngine()
{
    for (Mesh* chart : charts_)
        delete chart;
}

std::uint32_t ChartEngine::nbCharts() const
{
    return utilities::toU32(charts_.size());
}

std::uint32_t ChartEngine::chartIndex(const Mesh* chart) const
{
    return utilities::toU32(std::find(charts_.begin(), charts_.end(), chart) - charts_.begin());
}

std::uint32_t ChartEngine::nbChartVertices() const
{
    std::uint32_t sum = 0;
    for (const Mesh* chart : charts_)
        sum += chart->nbVertices();
    return sum;
}

std::uint32_t ChartEngine::index() const
{
    return manager_->chartEngineIndex(this);
}

bool ChartEngine::isValid() const
{
    ElementProperty<Face, Mesh*> faces(sourceMesh_->faces().data(), sourceMesh_->faces().size(), nullptr);
    ElementProperty<Halfedge, BoundaryPosition> positions(sourceMesh_->halfedges().data(),
                                                          sourceMesh_->halfedges().size(), nullBoundaryPosition());
    for (Mesh* chart : charts_) {
        if (!chart->isValid())
            return false;
        for (Face* f : chart->faces())
            faces[f] = chart;
        for (auto loop = chart->boundaries_.begin(); loop != chart->boundaries_.end(); ++loop)
            for (auto node = loop->begin(); node != loop->end(); ++node)
                positions[*node] = {loop, node};
    }
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (!faces.at(i) || faces.at(i) != chartOfFace_.at(i))
            return false;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (!(positions.at(i) == positions_.at(i)))
            return false;
    return true;
}

void ChartEngine::onEdgeCut(Halfedge& h, Halfedge& o, Vertex* va, Vertex* vb)
{
    Mesh* chart = chartOfHalfedge(&h);
    std::unique_ptr<Mesh> created(chart->onEdgeCut(&h, &o, va, vb));
    manager_->notifyChartModified(chart);
    if (created) {
        charts_.push_back(created.get());
        manager_->notifyChartCreated(created.release());
    }
}

void ChartEngine::onEdgesSewn(Halfedge& h1, Halfedge& h2, Vertex* va, Vertex* vb)
{
    Mesh* a = chartOfHalfedge(&h1);
    Mesh* b = chartOfHalfedge(&h2);
    if (a == b) {
        a->onEdgesSewn(&h1, &h2, va, vb);
    } else {
        manager_->notifyChartRemoved(b);
        if (va)
            b->removeVertex(va);
        if (vb)
            a->removeVertex(vb);
        mergeCharts(a, b, &h1, &h2);
    }
    manager_->notifyChartModified(a);
}

void ChartEngine::mergeCharts(Mesh* a, Mesh* b, Halfedge* h1, Halfedge* h2)
{
    a->faces_.reserve(a->faces_.size() + b->faces_.size());
    for (Face* f : b->faces_) {
        setChartOfFace(f, a);
        a->faces_.push_back(f);
    }
    a->nbTriangles_ += b->nbTriangles_;
    a->area_ += b->area_;

    const BoundaryPosition p1 = boundaryPosition(h1);
    const BoundaryPosition p2 = boundaryPosition(h2);
    BoundaryLoop& la = *p1.loop;
    BoundaryLoop& lb = *p2.loop;
    BoundaryLoop::iterator f = std::next(p1.node) == la.end() ? la.begin() : std::next(p1.node);
    BoundaryLoop::iterator g = std::next(p2.node) == lb.end() ? lb.begin() : std::next(p2.node);
    la.erase(p1.node);
    lb.erase(p2.node);
    for (auto it = g; it != lb.end();) {
        auto moved = it++;
        setBoundaryLoop(*moved, p1.loop);
        la.splice(f, lb, moved);
    }
    while (!lb.empty()) {
        setBoundaryLoop(lb.front(), p1.loop);
        la.splice(f, lb, lb.begin());
    }
    b->boundaries_.erase(p2.loop);
    a->boundaries_.splice(a->boundaries_.end(), b->boundaries_);
    resetBoundaryPosition(h1);
    resetBoundaryPosition(h2);

    std::vector<Vertex*> merged;
    merged.reserve(a->vertices_.size() + b->vertices_.size());
    std::merge(a->vertices_.begin(), a->vertices_.end(), b->vertices_.begin(), b->vertices_.end(),
               std::back_inserter(merged), std::less<Vertex*>());
    a->vertices_.swap(merged);

    charts_.erase(std::find(charts_.begin(), charts_.end(), b));
    delete b;
}

} // namespace mesh
