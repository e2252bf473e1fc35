#pragma once
// Read-only graph view of a source mesh whose nodes are the welded coordinates:
// neighbour iteration in coordinate order and iteration over undirected edges.

#include "uvsdk/mesh/SourceMesh.h"

namespace mesh {

// Neighbours of one coordinate in increasing coordinate order; never
// materialised, each step searches the fans of the centre's group.
class SourceMesh::AdjacencyIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = const Point*;
    using difference_type = std::ptrdiff_t;
    using pointer = const Point* const*;
    using reference = const Point*;

    AdjacencyIterator() = default;
    AdjacencyIterator(const Point* current, const Point* center, const SourceMesh* mesh)
        : current_(current), center_(center), mesh_(mesh)
    {
    }
    const Point* operator*() const { return current_; }
    const Point* center() const { return center_; }
    const SourceMesh* mesh() const { return mesh_; }
    AdjacencyIterator& operator++()
    {
        current_ = mesh_->adjacentCoordinateAfter(center_, current_);
        return *this;
    }
    AdjacencyIterator& operator--()
    {
        current_ = mesh_->adjacentCoordinateBefore(center_, current_);
        return *this;
    }
    friend bool operator==(const AdjacencyIterator& a, const AdjacencyIterator& b) { return a.current_ == b.current_; }

private:
    const Point* current_ = nullptr;
    const Point* center_ = nullptr;
    const SourceMesh* mesh_ = nullptr;
};

struct SourceMesh::AdjacencyRange {
    AdjacencyIterator first, last;
    AdjacencyIterator begin() const { return first; }
    AdjacencyIterator end() const { return last; }
};

// Every undirected edge once, as (center, neighbour) with neighbour > center.
class SourceMesh::EdgeIterator {
public:
    using Edge = std::pair<const Point*, const Point*>;
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Edge;
    using difference_type = std::ptrdiff_t;
    using pointer = const Edge*;
    using reference = const Edge&;

    EdgeIterator() = default;
    explicit EdgeIterator(const AdjacencyIterator& at) : current_(*at), center_(at.center()), mesh_(at.mesh()) {}

    const Edge& operator*() const
    {
        edge_ = {center_, current_};
        return edge_;
    }
    EdgeIterator& operator++();
    EdgeIterator& operator--();
    friend bool operator==(const EdgeIterator& a, const EdgeIterator& b)
    {
        return a.center_ == b.center_ && a.current_ == b.current_;
    }

private:
    const Point* current_ = nullptr;
    const Point* center_ = nullptr;
    const SourceMesh* mesh_ = nullptr;
    mutable Edge edge_{&invalidPoint(), &invalidPoint()};
};

} // namespace mesh
