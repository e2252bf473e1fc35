#pragma once
// Free-boundary barycentric parameterizers: two boundary vertices pinned and
// every other vertex, boundary ones included, placed by one sparse system of
// per-triangle weights (conformal cotangents, mean value or Wachspress) with
// 2 x 2 blocks that couple u and v. The weights come from the 3D triangles
// (Geometry) or from the UVs the chart already carries (Parameterization,
// clockwise triangles mirrored), which re-solves an existing layout.
//
// One body per scalar and weight does the work (solveFreeBoundary); K and
// the domain add no code of their own.

#include "uvsdk/param/BoundaryPinning.h"
#include "uvsdk/param/FixedVertices.h"
#include "uvsdk/param/Parameterizer.h"

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace mesh {
class Mesh;
}

namespace parameterize::barycentric_free_boundary {

namespace Weight {
struct Conformal {};
struct MeanValue {};
struct Wachspress {};
} // namespace Weight

namespace Domain {
struct Geometry {};
struct Parameterization {};
} // namespace Domain

// Lengths and unit directions of a triangle's edges; edge c runs from
// corner c - 1 to corner c.
template <typename T>
struct TriangleEdgeFrame {
    using Vector = Eigen::Matrix<T, 2, 1>;
    std::array<T, 3> length;
    std::array<Vector, 3> direction;

    static TriangleEdgeFrame fromPoints(const std::array<Vector, 3>& corners);
    // The same, mirrored about the v axis when the corners run clockwise.
    static TriangleEdgeFrame fromPointsOriented(const std::array<Vector, 3>& corners);
};

// One triangle's entries: for each free corner its u and v rows get a 2 x 2
// block for itself and one for each other corner; a pinned corner's block
// goes to the right-hand side. Row 2k is unknown k's u, 2k + 1 its v.
template <typename T, typename W>
void accumulateTriangle(const TriangleEdgeFrame<T>& frame, const std::array<std::int32_t, 3>& unknown,
                        const std::array<Eigen::Matrix<T, 2, 1>, 3>& pinned,
                        std::vector<Eigen::Triplet<T, int>>& triplets, Eigen::Matrix<T, Eigen::Dynamic, 1>& rhs);

// Solves for every vertex not in `pins`: 0 with the 2n values of all
// vertices written in vertex order, -1 (`uvs` unchanged) when the system is
// singular, a vertex lies in no triangle, or the solution is not finite.
// `currentUVs` (vertex order) selects the Parameterization domain; null is
// the Geometry domain. `uvs` may be `currentUVs`.
template <typename T, typename W>
std::int32_t solveFreeBoundary(const mesh::Mesh& chart, const FixedVertices<T>& pins, const T* currentUVs, T* uvs);

template <typename T, std::size_t Alignment, int K, typename W, typename D>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }

    // -1 for a chart without a boundary loop, (Parameterization) a vertex
    // without finite UVs, a loop that would pin one vertex twice, or a
    // failed solve; `uvs` is written only on success.
    std::int32_t run(T targetArea, UVArray& uvs, Callback&) override
    {
        mesh::Mesh& chart = *this->mesh();
        if (!chart.hasBoundary())
            return -1;
        FixedVertices<T> pins(chart);
        if constexpr (std::is_same_v<D, Domain::Parameterization>) {
            if (!chart.allVerticesHaveUVs())
                return -1;
            std::vector<T> current(std::size_t(2) * chart.nbVertices());
            chart.getVertexUVs(current.data());
            if (!pinTwoBoundaryVertices(targetArea, pins, current.data()))
                return -1;
            return solveFreeBoundary<T, W>(chart, pins, current.data(), uvs.data());
        } else {
            if (!pinTwoBoundaryVertices(targetArea, pins))
                return -1;
            return solveFreeBoundary<T, W>(chart, pins, nullptr, uvs.data());
        }
    }
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

} // namespace parameterize::barycentric_free_boundary
