#pragma once
// UV distortion of triangles and charts: a triangle's transposed Jacobian
// from its 3D frame to UV space, its singular values, and the energies of
// Energies.h over a list of energy kinds chosen at compile time.

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/Vertex.h"
#include "uvsdk/metrics/Energies.h"
#include "uvsdk/solver/Svd2x2.h"

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <limits>

namespace mesh::metrics {

template <typename T, EnergyType... Es>
using Energies = std::array<T, sizeof...(Es)>;

// Rows of `edges`: the edge ending at each corner in frame coordinates;
// rows of `targets`: each corner's 2D target.
template <typename T, EnergyType... Es>
Energies<T, Es...> energiesFromEdges(const Eigen::Matrix<T, 3, 2>& edges, const Eigen::Matrix<T, 3, 2>& targets)
{
    Eigen::Matrix<T, 2, 2> m;
    for (int c = 0; c < 2; ++c) {
        m(0, c) = -(edges(2, 1) * targets(0, c) + edges(0, 1) * targets(1, c) + edges(1, 1) * targets(2, c));
        m(1, c) = edges(2, 0) * targets(0, c) + edges(0, 0) * targets(1, c) + edges(1, 0) * targets(2, c);
    }
    const auto svd = utilities::linalg::computeSvd2x2(m);
    const T magnitude = std::abs(svd.s2);
    const T epsilon = std::numeric_limits<T>::epsilon();
    // A NaN magnitude stays NaN.
    const T s2 = magnitude < epsilon ? epsilon : magnitude;
    return {evaluateEnergy<Es, T>(svd.s1, s2)...};
}

template <typename T, EnergyType... Es>
Energies<T, Es...> triangleEnergies(const FaceTriangle& triangle, T scale)
{
    using Vector = Eigen::Matrix<T, 3, 1>;
    Vector p[3];
    Eigen::Matrix<T, 3, 2> targets;
    for (int k = 0; k < 3; ++k) {
        const Vertex& v = *triangle.corners[k]->vertex();
        p[k] = scale * v.position()->template cast<T>();
        targets(k, 0) = static_cast<T>(v.uv().x());
        targets(k, 1) = static_cast<T>(v.uv().y());
    }
    const Vector e = p[1] - p[0];
    const T length = e.norm();
    const Vector x = e / length;
    const Vector normal = e.cross(p[2] - p[0]);
    const T doubleArea = normal.norm();
    const Vector y = (normal / doubleArea).cross(x);
    const T r = T(1) / doubleArea;
    Eigen::Matrix<T, 3, 2> edges;
    edges << (p[0] - p[2]).dot(x) * r, (p[0] - p[2]).dot(y) * r, length * r, T(0) * r, (p[2] - p[1]).dot(x) * r,
        (p[2] - p[1]).dot(y) * r;
    return energiesFromEdges<T, Es...>(edges, targets);
}

// One record per energy over every triangle of the chart, faces in order.
// Triangles collapsed in 3D have no frame and NaN energies: they are left
// out, so that one of them cannot turn the chart's mean and variance into
// NaN. A chart without any usable triangle gives records that fail isValid().
template <typename T, EnergyType... Es>
std::array<Statistics<T>, sizeof...(Es)> meshDistortionStatistics(const Mesh& chart, T scale)
{
    std::array<Accumulator<T>, sizeof...(Es)> accumulators;
    for (const Face* face : chart.faces())
        for (const FaceTriangle& triangle : face->triangles()) {
            const Energies<T, Es...> energies = triangleEnergies<T, Es...>(triangle, scale);
            bool defined = true;
            for (T value : energies)
                defined = defined && !std::isnan(value);
            if (!defined)
                continue;
            for (std::size_t i = 0; i < energies.size(); ++i)
                accumulators[i].add(energies[i]);
        }
    constexpr EnergyType kinds[] = {Es...};
    std::array<Statistics<T>, sizeof...(Es)> result;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = makeStatistics(kinds[i], accumulators[i]);
    return result;
}

} // namespace mesh::metrics
