#pragma once
// Planar projection: the chart's vertices projected onto the plane of their
// two principal directions, u along the first and v along the second, both
// divided by the first singular value of the centred positions.

#include "uvsdk/param/Parameterizer.h"

namespace parameterize::planar_projection {

template <typename T, std::size_t Alignment, int K>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }
    // -1 for a chart of fewer than two vertices or all at one point.
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

} // namespace parameterize::planar_projection
