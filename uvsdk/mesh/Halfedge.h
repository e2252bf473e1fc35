#pragma once
// One corner of a face, directed along the face loop; it points to its end.

#include "uvsdk/mesh/Point.h"

#include <cmath>

namespace mesh {

class Vertex;
class Face;

class Halfedge {
public:
    Halfedge() = default;
    Halfedge(Vertex* vertex, Face* face, Halfedge* next, Halfedge* prev, Halfedge* opposite)
        : vertex_(vertex), face_(face), next_(next), prev_(prev), opposite_(opposite)
    {
    }

    Vertex* vertex() const { return vertex_; }
    Face* face() const { return face_; }
    Halfedge* next() const { return next_; }
    Halfedge* prev() const { return prev_; }
    // Null on a boundary edge.
    Halfedge* opposite() const { return opposite_; }
    // The vertex the halfedge starts from.
    Vertex* sourceVertex() const { return prev_->vertex_; }
    bool isBoundary() const { return opposite_ == nullptr; }

    // UV and normal of this corner as imported; NaN when the input had none.
    const UV& uv() const { return uv_; }
    bool hasUV() const { return std::isfinite(uv_.x()) && std::isfinite(uv_.y()); }
    const Point& normal() const { return normal_; }
    void setUV(float u, float v) { uv_ = UV(u, v); }
    void setNormal(float x, float y, float z) { normal_ = Point(x, y, z); }

    void setVertex(Vertex* vertex) { vertex_ = vertex; }
    void setFace(Face* face) { face_ = face; }
    void setNext(Halfedge* next) { next_ = next; }
    void setPrev(Halfedge* prev) { prev_ = prev; }
    void setOpposite(Halfedge* opposite) { opposite_ = opposite; }

private:
    Vertex* vertex_ = nullptr;
    Face* face_ = nullptr;
    Halfedge* next_ = nullptr;
    Halfedge* prev_ = nullptr;
    Halfedge* opposite_ = nullptr;
    UV uv_{kNaN, kNaN};
    Point normal_{kNaN, kNaN, kNaN};
};

} // namespace mesh
