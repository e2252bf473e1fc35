#pragma once
// Least-squares conformal map: the discrete Cauchy-Riemann condition of
// every triangle in its face frame, two boundary vertices pinned, solved
// through the normal equations.

#include "uvsdk/param/FixedVertices.h"
#include "uvsdk/param/Parameterizer.h"

namespace parameterize::lscm {

// The map with the given pins (two or more): 0 with every vertex's UVs in
// `uvs` (vertex order), -1 (`uvs` unchanged) when the solve fails.
template <typename T>
std::int32_t solveWithPins(const mesh::Mesh& chart, const FixedVertices<T>& pins, T* uvs);

template <typename T, std::size_t Alignment, int K>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }
    // -1 for a chart without a boundary loop (the array is untouched) or a
    // failed solve.
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

} // namespace parameterize::lscm
