#include "uvsdk/mesh/ChartGraph.h"

#include "uvsdk/mesh/ChartEngine.h"

#include <stdexcept>

namespace mesh {

namespace {

enum class Search { AtOrAfter, After, Before };

const Point* chartSearch(const Mesh& chart, const Point* c, const Point* x, Search search)
{
    const SourceMesh& m = chart.sourceMeshData();
    const ChartEngine& engine = *chart.chartEngine();
    const Point* best = nullptr;
    for (const Vertex& r : m.verticesOfCoordinate(c)) {
        if (engine.chartOfHalfedge(r.halfedge()) != &chart)
            continue;
        for (VertexVertexCirculator it = VertexVertexCirculator::begin(r), end = VertexVertexCirculator::end(r);
             !(it == end); ++it) {
            const Point* d = (*it)->position();
            const bool take = search == Search::AtOrAfter ? d >= x && (!best || d < best)
                              : search == Search::After   ? d > x && (!best || d < best)
                                                          : d < x && (!best || d > best);
            if (take)
                best = d;
        }
    }
    return best ? best : m.coordinatesEnd();
}

} // namespace

const Point* Mesh::adjacentCoordinateAtOrAfter(const Point* c, const Point* x) const
{
    return chartSearch(*this, c, x, Search::AtOrAfter);
}

const Point* Mesh::adjacentCoordinateAfter(const Point* c, const Point* x) const
{
    return chartSearch(*this, c, x, Search::After);
}

const Point* Mesh::adjacentCoordinateBefore(const Point* c, const Point* x) const
{
    return chartSearch(*this, c, x, Search::Before);
}

IteratorRange<ChartAdjacencyIterator> adjacentCoordinates(const Mesh& chart, const Point* c)
{
    const SourceMesh& m = chart.sourceMeshData();
    return {ChartAdjacencyIterator(chart.adjacentCoordinateAtOrAfter(c, m.coordinates().data()), c, &chart),
            ChartAdjacencyIterator(m.coordinatesEnd(), c, &chart)};
}

IteratorRange<VertexVertexCirculator> vertexNeighbours(const Mesh&, const Vertex* v)
{
    VertexVertexCirculator begin = VertexVertexCirculator::begin(*v);
    VertexVertexCirculator end = VertexVertexCirculator::end(*v);
    VertexVertexCirculator last = end;
    --last;
    if (!(last == begin) && *last == *begin)
        return {begin, last};
    return {begin, end};
}

bool acceptsEdge(EdgeFilterKind kind, const SourceMesh& mesh, const Mesh* chart, const Point* a, const Point* b)
{
    if (kind == EdgeFilterKind::All)
        return true;
    const SourceMesh::HalfedgeList ab = mesh.halfedgesBetween(a, b);
    const SourceMesh::HalfedgeList ba = mesh.halfedgesBetween(b, a);
    if (kind == EdgeFilterKind::NotMultiple)
        return ab.size() <= 1 && ba.size() <= 1;
    if (ab.size() != 1 || ba.size() != 1)
        return false;
    if (kind == EdgeFilterKind::Manifold)
        return true;
    if (!chart)
        return false;
    const ChartEngine& engine = *chart->chartEngine();
    return engine.chartOfHalfedge(ab.front()) == chart && engine.chartOfHalfedge(ba.front()) == chart;
}

Halfedge* outgoingHalfedgeTo(const Vertex* u, const Vertex* v)
{
    for (VertexHalfedgeCirculator it = VertexHalfedgeCirculator::begin(*u), end = VertexHalfedgeCirculator::end(*u);
         !(it == end); ++it)
        if (it.outgoing()->vertex() == v)
            return it.outgoing();
    return nullptr;
}

SourceEdge::Pair edgeBetweenVertices(const SourceMesh&, const Vertex* u, const Vertex* v)
{
    Halfedge* h = outgoingHalfedgeTo(u, v);
    if (!h)
        h = outgoingHalfedgeTo(v, u);
    if (!h)
        throw std::invalid_argument("The two vertices share no edge");
    return h->opposite() ? SourceEdge::Pair{1, h, h->opposite()} : SourceEdge::Pair{3, h, nullptr};
}

SourceEdge::Pair edgeBetweenCoordinates(const SourceMesh& mesh, const Point* a, const Point* b)
{
    SourceMesh::HalfedgeList ab = mesh.halfedgesBetween(a, b);
    SourceMesh::HalfedgeList ba = mesh.halfedgesBetween(b, a);
    if (ab.empty())
        std::swap(ab, ba);
    if (ab.empty())
        throw std::invalid_argument("The two coordinates share no edge");
    Halfedge* first = ab.front();
    if (ba.empty())
        return {3, first, nullptr};
    Halfedge* second = ba.front();
    return {second == first->opposite() ? 1u : 2u, first, second};
}

} // namespace mesh
