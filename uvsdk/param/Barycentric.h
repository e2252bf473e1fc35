#pragma once
// Fixed-boundary barycentric embeddings: the chart's longest boundary loop
// (by 3D length) pinned to a circle or a square of the target area, at
// positions proportional to arc length, and every other vertex (holes
// included) a weighted combination of its neighbours, solved in one sparse
// system for u and v together. Tutte weights on a circle give an injective
// map of a disc chart; it is the starting map of ARAP and the non-linear map.
//
// The work is done once per scalar and weight (fixBoundary, solveInterior);
// the class template only binds them, so the family tag K and the boundary
// shape add no code of their own.

#include "uvsdk/param/BoundaryPinning.h"
#include "uvsdk/param/FixedVertices.h"
#include "uvsdk/param/Parameterizer.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace parameterize::barycentric {

namespace Weight {
struct Tutte {};                        // every triangle edge weighs 1
struct MeanValue {};                    // tan(half the corner angle) / edge length
struct Wachspress {};                   // cot(corner angle) / squared edge length
struct DiscreteHarmonicCoordinates {};  // cot of the angle opposite the edge
struct BiHarmonic {};                   // 4 cot of the opposite angle, from edge lengths and Heron's area
} // namespace Weight

namespace Boundary {
struct Circle {};
struct Square {};
} // namespace Boundary

enum class BoundaryShape { Circle, Square };

template <typename B>
constexpr BoundaryShape boundaryShapeOf()
{
    return std::is_same_v<B, Boundary::Square> ? BoundaryShape::Square : BoundaryShape::Circle;
}

// Pins the longest boundary loop (three or more halfedges, by 3D length;
// the first of equal ones) on the shape of `area` centred at the origin,
// its start vertex (where its first halfedge begins) at angle 0 on the
// circle or at the square's lower left corner, counter-clockwise. Null when
// no loop qualifies or the loop has no positive finite length.
template <typename T>
std::unique_ptr<FixedVertices<T>> fixBoundary(const mesh::Mesh& chart, T area, BoundaryShape shape);

// Places every free vertex by the weights of W; 0 with all 2n values written
// (vertex order), -1 when the system cannot be solved or its solution is not
// finite, `uvs` then left unchanged.
template <typename T, typename W>
std::int32_t solveInterior(const mesh::Mesh& chart, const FixedVertices<T>& fixed, T* uvs);

template <typename T, std::size_t Alignment, int K, typename W = Weight::Tutte, typename B = Boundary::Circle>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }

    // -1 for a chart without a boundary loop of three or more halfedges, or
    // when the solve fails; `uvs` is written only on success.
    std::int32_t run(T targetArea, UVArray& uvs, Callback&) override
    {
        const mesh::Mesh& chart = *this->mesh();
        if (!chart.hasBoundary())
            return -1;
        fixed_ = fixBoundary<T>(chart, targetArea, boundaryShapeOf<B>());
        if (!fixed_)
            return -1;
        return solveInterior<T, W>(chart, *fixed_, uvs.data());
    }
    std::int32_t firstConstant() const override { return 2; }
    std::int32_t secondConstant() const override { return 2; }

    // The boundary of the last run, null before any.
    const FixedVertices<T>* fixedVertices() const { return fixed_.get(); }

private:
    std::unique_ptr<FixedVertices<T>> fixed_;
};

// The two-vertex pinning of the free-boundary parameterizers.
using parameterize::pickBoundaryVertexPair;
using parameterize::pinTwoBoundaryVertices;

} // namespace parameterize::barycentric
