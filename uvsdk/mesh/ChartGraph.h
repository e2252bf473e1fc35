#pragma once
// Graph views of one chart: coordinate adjacency restricted to the chart,
// neighbour ranges of vertex records, edge filters, filtered ranges and the
// lookup of the edge between two vertex records or coordinates.

#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"

#include <utility>

namespace mesh {

class ChartAdjacencyIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = const Point*;
    using difference_type = std::ptrdiff_t;
    using pointer = const Point* const*;
    using reference = const Point*;

    ChartAdjacencyIterator() = default;
    ChartAdjacencyIterator(const Point* current, const Point* center, const Mesh* chart)
        : current_(current), center_(center), chart_(chart)
    {
    }
    const Point* operator*() const { return current_; }
    ChartAdjacencyIterator& operator++()
    {
        current_ = chart_->adjacentCoordinateAfter(center_, current_);
        return *this;
    }
    ChartAdjacencyIterator& operator--()
    {
        current_ = chart_->adjacentCoordinateBefore(center_, current_);
        return *this;
    }
    friend bool operator==(const ChartAdjacencyIterator& a, const ChartAdjacencyIterator& b)
    {
        return a.current_ == b.current_;
    }

private:
    const Point* current_ = nullptr;
    const Point* center_ = nullptr;
    const Mesh* chart_ = nullptr;
};

template <typename Iterator>
struct IteratorRange {
    Iterator first, last;
    Iterator begin() const { return first; }
    Iterator end() const { return last; }
};

IteratorRange<ChartAdjacencyIterator> adjacentCoordinates(const Mesh& chart, const Point* c);
// Neighbours of v, leaving out a neighbour that a fan open at a slit repeats.
IteratorRange<VertexVertexCirculator> vertexNeighbours(const Mesh& chart, const Vertex* v);
inline const Point* vertexCoordinate(const Vertex* v)
{
    return v->position();
}

enum class EdgeFilterKind { All, NotMultiple, Manifold, InteriorOfChart };

// Decides whether the adjacency (a, b) counts as a graph edge. The chart is
// only needed by InteriorOfChart.
bool acceptsEdge(EdgeFilterKind kind, const SourceMesh& mesh, const Mesh* chart, const Point* a, const Point* b);

// A filter bound to a graph and a centre element (a coordinate or a vertex).
struct EdgeFilter {
    EdgeFilterKind kind = EdgeFilterKind::All;
    const SourceMesh* mesh = nullptr;
    const Mesh* chart = nullptr;
    const Point* center = nullptr;

    bool operator()(const Point* candidate) const { return acceptsEdge(kind, *mesh, chart, center, candidate); }
    bool operator()(const Vertex* candidate) const { return (*this)(candidate->position()); }
};

template <typename Base>
class FilteredIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = typename std::iterator_traits<Base>::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = decltype(*std::declval<Base>());

    FilteredIterator() = default;
    FilteredIterator(Base position, Base end, EdgeFilter filter) : position_(position), end_(end), filter_(filter)
    {
        skip();
    }
    reference operator*() const { return *position_; }
    FilteredIterator& operator++()
    {
        ++position_;
        skip();
        return *this;
    }
    friend bool operator==(const FilteredIterator& a, const FilteredIterator& b) { return a.position_ == b.position_; }

private:
    void skip()
    {
        while (!(position_ == end_) && !filter_(*position_))
            ++position_;
    }
    Base position_{}, end_{};
    EdgeFilter filter_;
};

template <typename Base>
using FilteredAdjacencyRange = IteratorRange<FilteredIterator<Base>>;

template <typename Base>
FilteredAdjacencyRange<Base> filtered(const IteratorRange<Base>& range, const EdgeFilter& filter)
{
    return {FilteredIterator<Base>(range.first, range.last, filter), FilteredIterator<Base>(range.last, range.last, filter)};
}

// The first outgoing halfedge of u, in circulation order, that ends at v.
Halfedge* outgoingHalfedgeTo(const Vertex* u, const Vertex* v);
// Kind 1 (with opposite) or 3 (single) pair of the edge between two records;
// throws std::invalid_argument when they share no edge.
SourceEdge::Pair edgeBetweenVertices(const SourceMesh& mesh, const Vertex* u, const Vertex* v);
// Kind 1, 2 or 3 pair of the edge between two coordinates; throws
// std::invalid_argument when no halfedge joins them.
SourceEdge::Pair edgeBetweenCoordinates(const SourceMesh& mesh, const Point* a, const Point* b);

} // namespace mesh
