#pragma once
// Boundary first flattening of a disc chart (one boundary loop), with zero
// boundary scale factors: the interior angle defect is pushed to the
// boundary as target turning angles, a closed planar polygon with those
// angles is built from the 3D boundary edge lengths (by a spectral
// least-squares fit or by the smallest length correction that closes it) and
// extended into the interior with the cotangent Laplacian, as two harmonic
// coordinates or as one and its harmonic conjugate.
//
// The steps exist once per precision; the class template binds the two
// choices. The run ignores the target area: callers scale the layout.

#include "uvsdk/param/Parameterizer.h"
#include "uvsdk/param/SparseSystem.h"

#include <Eigen/Core>

#include <cstdint>
#include <optional>
#include <vector>

namespace mesh {
class Mesh;
}

namespace parameterize::boundary_first_flattening {

// Boundary vertices in loop order (the vertex each halfedge of the loop
// points to, from its first halfedge on) and interior vertices in vertex
// order, as chart vertex indices; `code` gives each vertex's position in its
// list, with bit 31 set for a boundary vertex.
struct VertexIndexMaps {
    static constexpr std::uint32_t kBoundaryBit = 0x80000000u;
    std::vector<std::uint32_t> boundary;
    std::vector<std::uint32_t> interior;
    std::vector<std::uint32_t> code;

    // None unless the chart has exactly one boundary loop of three or more
    // halfedges that passes no vertex twice, and every vertex lies in a
    // triangle.
    static std::optional<VertexIndexMaps> build(const mesh::Mesh& chart);
};

// The curvatures and cotangent Laplacian blocks of a chart. Symmetric
// matrices keep their lower triangle, with a small shift on the diagonal.
template <typename T>
struct LaplaceSystem {
    using Vector = Eigen::Matrix<T, Eigen::Dynamic, 1>;
    Vector boundaryCurvature;       // pi - corner angles, per boundary vertex
    Vector interiorCurvature;       // 2 pi - corner angles, per interior vertex
    SparseMatrix<T> interiorBlock;  // interior x interior
    SparseMatrix<T> boundaryInteriorBlock; // boundary x interior, minus the edge weights
    SparseMatrix<T> laplacian;      // all vertices in chart order; built on request

    static constexpr T epsilon() { return std::is_same_v<T, float> ? T(1e-6) : T(1e-8); }

    static LaplaceSystem build(const mesh::Mesh& chart, const VertexIndexMaps& maps, bool withLaplacian);
};

// Turns the boundary curvatures into target turning angles (the Dirichlet to
// Neumann map of the interior defect); 0 when they sum to 2 pi within 0.001,
// -1 otherwise or when the interior solve fails.
template <typename T>
std::int32_t computeTargetBoundaryCurvatures(LaplaceSystem<T>& system);

// A closed polygon with the given turning angles at the boundary vertices
// (loop order) and edge lengths as near the chart's 3D ones as possible:
// `out` gets x (n values) and, with both coordinates, then y (n values).
// -1 (`out` unchanged) when no closed polygon results.
template <typename T>
std::int32_t spectralBoundaryCurve(const mesh::Mesh& chart, const VertexIndexMaps& maps, const T* angles,
                                   bool bothCoordinates, T* out);
template <typename T>
std::int32_t bestFitBoundaryCurve(const mesh::Mesh& chart, const VertexIndexMaps& maps, const T* angles,
                                  bool bothCoordinates, T* out);

// The curve extended into the interior; 0 with every vertex's UVs written
// (chart vertex order), -1 (`uvs` unchanged) when a solve fails.
template <typename T>
std::int32_t extendHarmonic(const LaplaceSystem<T>& system, const VertexIndexMaps& maps, const T* curve, T* uvs);
template <typename T>
std::int32_t extendConjugateHarmonic(const LaplaceSystem<T>& system, const VertexIndexMaps& maps, const T* curveX,
                                     T* uvs);

// The whole flattening; 0 or -1 (`uvs` unchanged).
template <typename T>
std::int32_t flatten(const mesh::Mesh& chart, bool spectralBoundary, bool conjugateExtension, T* uvs);

template <typename T, std::size_t Alignment, int K, bool SpectralBoundary, bool ConjugateExtension>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart) {}

    // -1 for a chart that is not a disc or that cannot be flattened.
    std::int32_t run(T, UVArray& uvs, Callback&) override
    {
        return flatten<T>(*this->mesh(), SpectralBoundary, ConjugateExtension, uvs.data());
    }
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

} // namespace parameterize::boundary_first_flattening
