#include "uvsdk/mesh/Face.h"

#include "uvsdk/mesh/Vertex.h"
#include "uvsdk/util/NumericCast.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace mesh {

Face::Kind Face::kindOf(std::uint32_t n)
{
    if (n < 3)
        throw std::logic_error("Face does not have enough vertices (" + std::to_string(n) + ")");
    return n == 3 ? Triangle : n == 4 ? Quad : Polygon;
}

std::uint32_t Face::nbVertices() const
{
    if (!halfedge_)
        return 0;
    // Face loops never change once built, so the kind fixed at construction
    // gives the count of triangles and quads without a walk.
    if (kind_ == Triangle)
        return 3;
    if (kind_ == Quad)
        return 4;
    std::uint64_t count = 0;
    const Halfedge* h = halfedge_;
    do {
        h = h->next();
        ++count;
    } while (h && h != halfedge_);
    return utilities::toU32(count);
}

Point Face::newellVector(FaceHalfedgeIterator begin, FaceHalfedgeIterator end)
{
    Point n = Point::Zero();
    std::size_t count = 0;
    for (FaceHalfedgeIterator it = begin; !(it == end) && count < 3; ++it)
        ++count;
    if (count < 3)
        return n;
    const Point& d = *(*begin)->vertex()->position();
    for (FaceHalfedgeIterator it = begin; !(it == end); ++it) {
        const Point& a = *it->vertex()->position();
        const Point& b = *it->next()->vertex()->position();
        n.x() += (a.y() - b.y()) * ((a.z() - d.z()) + (b.z() - d.z()));
        n.y() += (a.z() - b.z()) * ((a.x() - d.x()) + (b.x() - d.x()));
        n.z() += (a.x() - b.x()) * ((a.y() - d.y()) + (b.y() - d.y()));
    }
    return n;
}

void FaceFrame::basisAround(const Point& n, Point& first, Point& second)
{
    const float s = std::copysign(1.0f, n.z());
    const float a = -1.0f / (s + n.z());
    const float b = n.x() * n.y() * a;
    first = Point(1.0f + s * n.x() * n.x() * a, s * b, -s * n.x());
    second = Point(b, s + n.y() * n.y() * a, -n.y());
}

FaceFrame FaceFrame::fromFace(const Face& face)
{
    FaceFrame frame;
    frame.origin = *face.halfedge()->vertex()->position();
    basisAround(face.normal(), frame.firstAxis, frame.secondAxis);
    return frame;
}

Face::CornerList Face::cornerPositions() const
{
    CornerList corners;
    for (FaceHalfedgeIterator it = begin(); !(it == end()); ++it)
        corners.push_back(it->vertex()->position());
    return corners;
}

void Face::computeNormalAndArea()
{
    const CornerList corners = cornerPositions();
    setNormalAndArea({corners.data(), corners.size()});
}

void Face::setNormalAndArea(CornerPositions corners)
{
    // The Newell vector with coordinates relative to the first corner, as
    // newellVector computes it.
    Point n = Point::Zero();
    if (corners.size() >= 3) {
        const Point& d = *corners[0];
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Point& a = *corners[k];
            const Point& b = *corners[k + 1 == corners.size() ? 0 : k + 1];
            n.x() += (a.y() - b.y()) * ((a.z() - d.z()) + (b.z() - d.z()));
            n.y() += (a.z() - b.z()) * ((a.x() - d.x()) + (b.x() - d.x()));
            n.z() += (a.x() - b.x()) * ((a.y() - d.y()) + (b.y() - d.y()));
        }
    }
    const float length = std::sqrt(n.x() * n.x() + n.y() * n.y() + n.z() * n.z());
    normal_ = n / length;
    area_ = length * 0.5f;
}

void Face::computeCentroid()
{
    const CornerList corners = cornerPositions();
    setCentroid({corners.data(), corners.size()});
}

void Face::setCentroid(CornerPositions corners)
{
    float su = 0.f, sv = 0.f;
    Point2 a = frame_.project(*corners[0]);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Point2 b = frame_.project(*corners[k + 1 == corners.size() ? 0 : k + 1]);
        const float c = a.x() * b.y() - b.x() * a.y();
        su += (a.x() + b.x()) * c;
        sv += (a.y() + b.y()) * c;
        a = b;
    }
    centroid_ = frame_.unproject(Point2(su / (6.f * area_), sv / (6.f * area_)));
}

void Face::initialize(std::vector<FaceTriangle>& triangles)
{
    computeNormalAndArea();
    frame_ = FaceFrame::fromFace(*this);
    computeCentroid();
    triangulate(triangles);
}

void Face::initialize(FaceTriangle* slots)
{
    const CornerList corners = cornerPositions();
    initialize(slots, {corners.data(), corners.size()});
}

void Face::initialize(FaceTriangle* slots, CornerPositions corners)
{
    setNormalAndArea(corners);
    frame_ = FaceFrame();
    frame_.origin = *corners[0];
    FaceFrame::basisAround(normal_, frame_.firstAxis, frame_.secondAxis);
    setCentroid(corners);
    triangulate(slots, corners);
}

} // namespace mesh
