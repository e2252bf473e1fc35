#pragma once
// Walks around one vertex: its outgoing halfedges, and its neighbour vertices.

#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Vertex.h"

#include <cstddef>
#include <iterator>

namespace mesh {

// Visits the outgoing halfedges of a vertex from its stored one; dereferencing
// yields the incoming halfedge prev(current), which ends at the vertex. On a
// boundary vertex one pass covers the whole fan, ending with the incoming
// boundary halfedge.
class VertexHalfedgeCirculator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Halfedge*;
    using difference_type = std::ptrdiff_t;
    using pointer = Halfedge* const*;
    using reference = Halfedge*;

    VertexHalfedgeCirculator() = default;
    VertexHalfedgeCirculator(Halfedge* first, Halfedge* current) : first_(first), current_(current) {}
    static VertexHalfedgeCirculator begin(const Vertex& v) { return {v.halfedge(), v.halfedge()}; }
    static VertexHalfedgeCirculator end(const Vertex& v) { return {v.halfedge(), nullptr}; }

    Halfedge* operator*() const { return current_->prev(); }
    Halfedge* outgoing() const { return current_; }

    VertexHalfedgeCirculator& operator++()
    {
        current_ = current_->prev()->opposite();
        if (current_ == first_)
            current_ = nullptr;
        return *this;
    }
    VertexHalfedgeCirculator& operator--()
    {
        if (current_) {
            current_ = current_->opposite()->next();
            return *this;
        }
        Halfedge* h = first_;
        for (;;) {
            Halfedge* n = h->prev()->opposite();
            if (!n || n == first_)
                break;
            h = n;
        }
        current_ = h;
        return *this;
    }
    friend bool operator==(const VertexHalfedgeCirculator& a, const VertexHalfedgeCirculator& b)
    {
        return a.current_ == b.current_;
    }

private:
    Halfedge* first_ = nullptr;
    Halfedge* current_ = nullptr;
};

// Visits the neighbours of a vertex: the end of its stored outgoing halfedge,
// then the start of each incoming halfedge in rotation order.
class VertexVertexCirculator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Vertex*;
    using difference_type = std::ptrdiff_t;
    using pointer = Vertex* const*;
    using reference = Vertex*;

    VertexVertexCirculator() = default;
    VertexVertexCirculator(Halfedge* first, Halfedge* current) : first_(first), current_(current) {}
    static VertexVertexCirculator begin(const Vertex& v) { return {v.halfedge(), v.halfedge()}; }
    static VertexVertexCirculator end(const Vertex& v) { return {v.halfedge(), nullptr}; }

    Vertex* operator*() const { return current_ == first_ ? current_->vertex() : current_->sourceVertex(); }
    Halfedge* current() const { return current_; }

    VertexVertexCirculator& operator++()
    {
        current_ = step(current_);
        return *this;
    }
    VertexVertexCirculator& operator--()
    {
        if (!current_) {
            Halfedge* h = first_;
            for (Halfedge* n = step(h); n; n = step(n))
                h = n;
            current_ = h;
            return *this;
        }
        current_ = current_->next();
        if (current_ != first_)
            current_ = current_->opposite();
        return *this;
    }
    friend bool operator==(const VertexVertexCirculator& a, const VertexVertexCirculator& b)
    {
        return a.current_ == b.current_;
    }

private:
    Halfedge* step(Halfedge* h) const
    {
        if (h == first_)
            return first_->prev();
        Halfedge* o = h->opposite();
        if (!o)
            return nullptr;
        Halfedge* p = o->prev();
        if (p->opposite() == first_)
            return nullptr;
        return p;
    }

    Halfedge* first_ = nullptr;
    Halfedge* current_ = nullptr;
};

} // namespace mesh
