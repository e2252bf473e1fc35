#pragma once
// Bidirectional walk over the halfedge loop of one face.

#include "uvsdk/mesh/Halfedge.h"

#include <cstddef>
#include <iterator>

namespace mesh {

class FaceHalfedgeIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Halfedge*;
    using difference_type = std::ptrdiff_t;
    using pointer = Halfedge* const*;
    using reference = Halfedge*;

    FaceHalfedgeIterator() = default;
    FaceHalfedgeIterator(Halfedge* first, Halfedge* current) : first_(first), current_(current) {}

    Halfedge* operator*() const { return current_; }
    Halfedge* operator->() const { return current_; }
    Vertex* vertex() const { return current_->vertex(); }
    Halfedge* first() const { return first_; }

    FaceHalfedgeIterator& operator++()
    {
        current_ = current_->next();
        if (current_ == first_)
            current_ = nullptr;
        return *this;
    }
    FaceHalfedgeIterator operator++(int)
    {
        FaceHalfedgeIterator old = *this;
        ++*this;
        return old;
    }
    // From the end this lands on the last halfedge of the loop; from begin it wraps.
    FaceHalfedgeIterator& operator--()
    {
        current_ = (current_ ? current_ : first_)->prev();
        return *this;
    }
    FaceHalfedgeIterator operator--(int)
    {
        FaceHalfedgeIterator old = *this;
        --*this;
        return old;
    }

    friend bool operator==(const FaceHalfedgeIterator& a, const FaceHalfedgeIterator& b)
    {
        return a.current_ == b.current_;
    }

private:
    Halfedge* first_ = nullptr;
    Halfedge* current_ = nullptr;
};

inline void advance(FaceHalfedgeIterator& it, std::ptrdiff_t n)
{
    for (; n > 0; --n)
        ++it;
    for (; n < 0; ++n)
        --it;
}

// Number of ++ that bring a to b.
inline std::ptrdiff_t distance(FaceHalfedgeIterator a, const FaceHalfedgeIterator& b)
{
    std::ptrdiff_t n = 0;
    for (; !(a == b); ++a)
        ++n;
    return n;
}

} // namespace mesh
