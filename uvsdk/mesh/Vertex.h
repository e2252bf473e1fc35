#pragma once
// A topological vertex: one fan of faces around a welded coordinate.

#include "uvsdk/mesh/Point.h"

#include <cmath>
#include <cstdint>

namespace mesh {

class Halfedge;

class Vertex {
public:
    Vertex() = default;
    explicit Vertex(const Point* position) : position_(position) {}
    Vertex(const Point* position, float u, float v) : position_(position), uv_(u, v) {}

    const Point* position() const { return position_; }
    void setPosition(const Point* position) { position_ = position; }

    UV& uv() { return uv_; }
    const UV& uv() const { return uv_; }
    // (NaN, NaN) removes the UV.
    void setUV(float u, float v) { uv_ = UV(u, v); }
    bool hasUV() const { return std::isfinite(uv_.x()) && std::isfinite(uv_.y()); }

    // One outgoing halfedge; on an open fan the outgoing boundary halfedge.
    Halfedge* halfedge() const { return halfedge_; }
    void setHalfedge(Halfedge* halfedge) { halfedge_ = halfedge; }

    // Valid records carry both a coordinate and a halfedge; the others are the
    // spare records of a coordinate group.
    bool isValid() const { return position_ != nullptr && halfedge_ != nullptr; }
    bool isOnBoundary() const;
    // Number of edges around the vertex (faces + 1 on an open fan).
    std::uint32_t valence() const;

    // Makes this record spare again.
    void reset()
    {
        position_ = nullptr;
        uv_ = UV(kNaN, kNaN);
        halfedge_ = nullptr;
    }

private:
    const Point* position_ = nullptr;
    UV uv_{kNaN, kNaN};
    Halfedge* halfedge_ = nullptr;
};

} // namespace mesh
