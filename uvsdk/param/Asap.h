#pragma once
// As-similar-as-possible parameterization: one similarity per triangle and
// the UVs solved together in one cotangent-weighted least-squares system,
// two boundary vertices pinned.

#include "uvsdk/param/Parameterizer.h"

namespace parameterize::asap {

template <typename T, std::size_t Alignment, int K>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }
    // -1 (array untouched) without a boundary loop or when the solve fails.
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

} // namespace parameterize::asap
