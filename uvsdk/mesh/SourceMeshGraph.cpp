#include "uvsdk/mesh/SourceMeshGraph.h"

#include "uvsdk/mesh/Circulators.h"

namespace mesh {

namespace {

enum class Search { AtOrAfter, After, Before };

// Best neighbour coordinate of c under `search` relative to x, visiting the
// neighbours of the group's valid records that `accept` lets through.
template <typename Accept>
const Point* searchNeighbours(const SourceMesh& m, const Point* c, const Point* x, Search search, Accept&& accept)
{
    const Point* best = nullptr;
    for (const Vertex& r : m.verticesOfCoordinate(c)) {
        if (!accept(r))
            continue;
        for (VertexVertexCirculator it = VertexVertexCirculator::begin(r), end = VertexVertexCirculator::end(r);
             !(it == end); ++it) {
            const Point* d = (*it)->position();
            switch (search) {
            case Search::AtOrAfter:
                if (d >= x && (!best || d < best))
                    best = d;
                break;
            case Search::After:
                if (d > x && (!best || d < best))
                    best = d;
                break;
            case Search::Before:
                if (d < x && (!best || d > best))
                    best = d;
                break;
            }
        }
    }
    return best ? best : m.coordinatesEnd();
}

constexpr auto kAnyRecord = [](const Vertex&) { return true; };

} // namespace

const Point* SourceMesh::adjacentCoordinateAtOrAfter(const Point* c, const Point* x) const
{
    return searchNeighbours(*this, c, x, Search::AtOrAfter, kAnyRecord);
}

const Point* SourceMesh::adjacentCoordinateAfter(const Point* c, const Point* x) const
{
    return searchNeighbours(*this, c, x, Search::After, kAnyRecord);
}

const Point* SourceMesh::adjacentCoordinateBefore(const Point* c, const Point* x) const
{
    return searchNeighbours(*this, c, x, Search::Before, kAnyRecord);
}

SourceMesh::AdjacencyRange SourceMesh::adjacentCoordinates(const Point* c) const
{
    return {AdjacencyIterator(adjacentCoordinateAtOrAfter(c, coordinates_.data()), c, this),
            AdjacencyIterator(coordinatesEnd(), c, this)};
}

std::pair<SourceMesh::EdgeIterator, SourceMesh::EdgeIterator> SourceMesh::edges() const
{
    if (coordinates_.empty())
        return {};
    const Point* first = coordinates_.data();
    const Point* last = coordinatesEnd() - 1;
    EdgeIterator begin(adjacentCoordinates(first).begin());
    // When the first coordinate has no neighbour the sequence would start on a
    // non-edge (first, end); start on the first real edge instead.
    if ((*begin).second == coordinatesEnd())
        ++begin;
    return {begin, EdgeIterator(adjacentCoordinates(last).end())};
}

SourceMesh::EdgeIterator& SourceMesh::EdgeIterator::operator++()
{
    const Point* end = mesh_->coordinatesEnd();
    if (current_ == end && center_ == end - 1)
        return *this;
    current_ = mesh_->adjacentCoordinateAfter(center_, current_);
    while (current_ == end) {
        const Point* next = center_ + 1;
        if (next == end)
            break;
        center_ = next;
        current_ = mesh_->adjacentCoordinateAfter(next, next);
    }
    return *this;
}

SourceMesh::EdgeIterator& SourceMesh::EdgeIterator::operator--()
{
    const Point* end = mesh_->coordinatesEnd();
    const Point* begin = mesh_->coordinates().data();
    for (;;) {
        const Point* first = mesh_->adjacentCoordinateAfter(center_, center_);
        if (current_ != first)
            break;
        if (center_ == begin)
            return *this; // no edge before the first one: stay
        current_ = end;
        --center_;
    }
    current_ = mesh_->adjacentCoordinateBefore(center_, current_);
    return *this;
}

} // namespace mesh
