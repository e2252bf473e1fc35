#pragma once
// Approximate geodesic distances on a chart by the heat method: heat diffused
// for a short time from source vertices, its gradient normalised per
// triangle, and a Poisson equation that turns the unit field into a distance.
// Everything that depends on the chart alone is built once; every call
// assembles, factorises and solves its own systems, all sources at once.
//
// Per-vertex arrays follow the chart's vertex order (Mesh::vertexIndex) and
// hold k columns of nbVertices values one after the other.

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <array>
#include <cstdint>
#include <vector>

namespace mesh {
class Mesh;
class Vertex;
} // namespace mesh

namespace mesh::geodesics {

template <typename T>
class HeatMethod {
public:
    using SparseMatrix = Eigen::SparseMatrix<T, Eigen::ColMajor, int>;
    using Vector3 = Eigen::Matrix<T, 3, 1>;

    struct TriangleGeometry {
        T doubleArea = T(0);
        std::array<const Vertex*, 3> vertices{};
        std::array<std::uint32_t, 3> indices{};
        // Edge k runs from corner k - 1 to corner k.
        std::array<Vector3, 3> edges;
        // Half the cotangent of the angle at each corner.
        std::array<T, 3> halfCotangents{};
    };

    struct Operators {
        T meanEdgeLength = T(0);
        // Cotangent Laplacian plus a small diagonal term, lower triangle.
        SparseMatrix laplacian;
        // One row per interior vertex selecting it.
        SparseMatrix interiorSelection;
        std::vector<TriangleGeometry> triangles;
        Eigen::Matrix<T, Eigen::Dynamic, 1> mass;
    };

    // The chart must outlive the object and stay unchanged.
    explicit HeatMethod(const Mesh& chart);

    // 0; -1 when a solve fails or the chart has no interior vertex (the
    // boundary-zero half of the blend is then undefined).
    std::int32_t computeHeat(const std::vector<std::vector<std::uint32_t>>& sources, T* heat) const;
    // 0; -1 when the Poisson solve fails.
    std::int32_t computeDistances(std::uint32_t nbColumns, const T* heat, T* distances) const;
    std::int32_t computeDistancesFrom(std::uint32_t vertex, T* distances) const;

    // Weight of the solution that is zero on the boundary in the heat blend.
    void setBoundaryBlend(T beta) { boundaryBlend_ = beta; }
    const Operators& operators() const { return operators_; }

private:
    const Mesh* chart_;
    Operators operators_;
    T boundaryBlend_ = T(0.5);
};

extern template class HeatMethod<float>;
extern template class HeatMethod<double>;

} // namespace mesh::geodesics
