#pragma once
// Linear angle-based flattening. Angle step: the conditions a flat
// triangulation's corner angles meet (pi per triangle, 2 pi and the sine rule
// around every interior vertex) are linearised around the chart's target
// angles, and the smallest relative correction that meets them is solved
// for. Layout step: each triangle places its third corner from its first two
// by the corrected angles, and those relations are solved in the
// least-squares sense with the first triangle's first edge pinned.

#include "uvsdk/param/Parameterizer.h"

#include <optional>
#include <vector>

namespace parameterize::linear_abf {

template <typename T, std::size_t Alignment, int K>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }
    // -1 without a boundary loop or when the angle solve fails (the array is
    // untouched), or when the layout solve fails (its content unspecified).
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }

    // The corrected angle of every triangle corner (3t + c), or nothing when
    // the solve fails.
    std::optional<std::vector<T>> solveAngles() const;
    // Writes 2 nbVertices values into `out`; 0 on success, -1 when the solve
    // fails.
    std::int32_t reconstructUVs(T targetArea, const std::vector<T>& angles, T* out) const;
};

} // namespace parameterize::linear_abf
