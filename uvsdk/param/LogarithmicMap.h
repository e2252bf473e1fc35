#pragma once
// Logarithmic map: polar geodesic coordinates around one source vertex. The
// radius is the heat-method distance from the source; the direction is the
// gradient, at the source, of heat spread from the vertex, read through the
// ring of triangles around the source.

#include "uvsdk/param/Parameterizer.h"

#include <boost/container/small_vector.hpp>

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace mesh {
class Vertex;
}

namespace parameterize::logarithmic_map_auto {

template <typename T>
using Vector3 = Eigen::Matrix<T, 3, 1>;

// Frame: row 0 the U axis, row 1 the V axis, row 2 the normal.
template <typename T>
using Frame = Eigen::Matrix<T, 3, 3>;

// The triangles around the source with locally numbered corners (the source
// first), each keeping its edges turned by the face normal, so that the
// gradient of a linear function is a weighted sum of them.
template <typename T>
class SourceRing {
public:
    struct Triangle {
        std::array<std::uint32_t, 3> corners{};
        // nf x (p0 - p2), nf x (p1 - p0), nf x (p2 - p1).
        std::array<Vector3<T>, 3> rotatedEdges;
    };

    SourceRing(const mesh::Mesh& chart, const mesh::Vertex* source, const Vector3<T>& normal);

    // Sum over the ring of the gradients (times twice the triangle area) of
    // the linear function taking values[k * stride] at local vertex k,
    // projected onto the plane of the ring's normal.
    Vector3<T> tangentGradient(const T* values, std::size_t stride) const;

    Vector3<T> normal;
    boost::container::small_vector<std::uint32_t, 16> vertexIndices;
    std::vector<Triangle> triangles;
};

template <typename T>
Vector3<T> vertexNormal(const mesh::Vertex& vertex);
template <typename T>
Frame<T> orthonormalFrame(const Vector3<T>& normal);

// 0 with two values per chart vertex written to `uvs`; -1 (nothing written)
// when a heat-method step fails. The radius grows with geodesic distance
// from the source, which maps to (0, 0).
template <typename T>
std::int32_t logarithmicMap(const mesh::Mesh& chart, const mesh::Vertex* source, const Frame<T>& frame, T scale,
                            T* uvs);

// Picks the source with a generator seeded per run, so results repeat.
template <typename T, std::size_t Alignment, int K>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

} // namespace parameterize::logarithmic_map_auto

namespace parameterize::logarithmic_map {
// The object behind the C entry point: a caller-chosen source and frame.
class LogarithmicMap {
public:
    explicit LogarithmicMap(const mesh::Mesh& chart) : chart_(chart) {}
    // axes: three axes of three doubles (U, V, normal).
    std::int32_t compute(const mesh::Vertex* source, const double* axes, double radius, double* uvs) const;

private:
    const mesh::Mesh& chart_;
};
} // namespace parameterize::logarithmic_map
