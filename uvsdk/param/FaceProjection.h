#pragma once
// Face projection: a chart of exactly one face laid flat in that face's own
// frame, true to shape and size. The unwrap's last fallback.

#include "uvsdk/param/Parameterizer.h"

namespace parameterize::face_projection {

template <typename T, std::size_t Alignment, int K>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }
    // -1 (array untouched) unless the chart has exactly one face.
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 2; }
};

} // namespace parameterize::face_projection
