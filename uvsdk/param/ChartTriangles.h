#pragma once
// The triangles of a chart in the order every parameterizer numbers them:
// faces in chart order, each face's fan triangles in stored order. Corners
// come with their vertex, chart index and position in the face's own frame.

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/Vertex.h"

#include <Eigen/Core>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace parameterize {

template <typename T>
struct ChartTriangle {
    using Vector2 = Eigen::Matrix<T, 2, 1>;
    std::array<const mesh::Vertex*, 3> vertices{};
    std::array<std::uint32_t, 3> indices{};
    // Corner positions in the face frame, widened from float.
    std::array<Vector2, 3> planar;
    const mesh::Face* face = nullptr;
};

// f(const ChartTriangle<T>&, std::uint32_t triangleIndex)
template <typename T, typename F>
void forEachChartTriangle(const mesh::Mesh& chart, F&& f)
{
    ChartTriangle<T> triangle;
    std::uint32_t t = 0;
    for (const mesh::Face* face : chart.faces()) {
        const mesh::FaceFrame& frame = face->frame();
        triangle.face = face;
        for (const mesh::FaceTriangle& corners : face->triangles()) {
            for (int c = 0; c < 3; ++c) {
                const mesh::Vertex* v = corners.corners[c]->vertex();
                triangle.vertices[c] = v;
                triangle.indices[c] = chart.vertexIndex(v);
                triangle.planar[c] = frame.project(*v->position()).template cast<T>();
            }
            f(static_cast<const ChartTriangle<T>&>(triangle), t++);
        }
    }
}

// Cotangent of the angle at each corner of a planar triangle, signed by its
// orientation (negative for a clockwise triangle). A degenerate corner gives
// 0 instead of an infinity: such a triangle then adds nothing through it.
template <typename T>
std::array<T, 3> cornerCotangents(const std::array<Eigen::Matrix<T, 2, 1>, 3>& p)
{
    std::array<T, 3> cot{};
    for (int k = 0; k < 3; ++k) {
        const Eigen::Matrix<T, 2, 1> a = p[(k + 1) % 3] - p[k];
        const Eigen::Matrix<T, 2, 1> b = p[(k + 2) % 3] - p[k];
        const T cross = a.x() * b.y() - a.y() * b.x();
        const T value = a.dot(b) / cross;
        cot[k] = std::isfinite(value) ? value : T(0);
    }
    return cot;
}

} // namespace parameterize
