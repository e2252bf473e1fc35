#pragma once
// A polygon of at least three corners, reached through its first halfedge, with
// its geometry (normal, area, local frame, centroid) and its triangles.

#include "uvsdk/mesh/FaceHalfedgeIterator.h"
#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Point.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace mesh {

class Face;

// Orthonormal frame in the face plane; first x second = the face normal.
struct FaceFrame {
    Point origin = Point::Zero();
    Point firstAxis = Point::Zero();
    Point secondAxis = Point::Zero();

    static FaceFrame fromFace(const Face& face);
    // Duff et al.'s branchless basis around a unit normal.
    static void basisAround(const Point& unitNormal, Point& firstAxis, Point& secondAxis);

    Point2 project(const Point& p) const
    {
        const Point q = p - origin;
        return Point2(q.dot(firstAxis), q.dot(secondAxis));
    }
    Point unproject(const Point2& p) const { return origin + p.x() * firstAxis + p.y() * secondAxis; }
};

// One triangle of a face as three corners (the halfedges' vertices).
struct FaceTriangle {
    Halfedge* corners[3] = {nullptr, nullptr, nullptr};
};

class Face {
public:
    enum Kind : std::uint32_t { Triangle = 0, Quad = 1, Polygon = 2 };

    // Throws std::logic_error "Face does not have enough vertices (n)" below 3.
    static Kind kindOf(std::uint32_t nbVertices);

    Face(std::uint32_t nbVertices, Halfedge* first) : kind_(kindOf(nbVertices)), halfedge_(first) {}

    Kind kind() const { return kind_; }
    Halfedge* halfedge() const { return halfedge_; }

    std::uint32_t nbVertices() const;
    std::uint32_t nbTriangles() const { return nbVertices() - 2; }

    FaceHalfedgeIterator begin() const { return FaceHalfedgeIterator(halfedge_, halfedge_); }
    FaceHalfedgeIterator end() const { return FaceHalfedgeIterator(halfedge_, nullptr); }

    static Point newellVector(FaceHalfedgeIterator begin, FaceHalfedgeIterator end);

    const Point& normal() const { return normal_; }
    const FaceFrame& frame() const { return frame_; }
    float area() const { return area_; }
    const Point& centroid() const { return centroid_; }
    std::span<const FaceTriangle> triangles() const { return {triangles_, triangles_ ? nbTriangles() : 0u}; }

    // Normal, area, frame, centroid, then triangles appended to `triangles`,
    // whose capacity must already hold them (it never reallocates).
    void initialize(std::vector<FaceTriangle>& triangles);
    // The same, writing the nbTriangles() records at `slots`; faces set up this
    // way may be set up in parallel.
    void initialize(FaceTriangle* slots);
    // The same from the positions of the corners in loop order (the positions
    // of the loop's vertices from the first halfedge on), for a builder that
    // has them at hand without reading the vertex records.
    using CornerPositions = std::span<const Point* const>;
    void initialize(FaceTriangle* slots, CornerPositions corners);
    void computeNormalAndArea();
    void computeCentroid();
    void triangulate(std::vector<FaceTriangle>& triangles);
    void triangulate(FaceTriangle* slots);

private:
    using CornerList = boost::container::small_vector<const Point*, 8>;
    CornerList cornerPositions() const;
    void setNormalAndArea(CornerPositions corners);
    void setCentroid(CornerPositions corners);
    void triangulate(FaceTriangle* slots, CornerPositions corners);

    Kind kind_;
    Halfedge* halfedge_;
    Point normal_ = Point::Zero();
    FaceFrame frame_;
    float area_ = 0.f;
    Point centroid_ = Point::Zero();
    const FaceTriangle* triangles_ = nullptr;
};

} // namespace mesh
