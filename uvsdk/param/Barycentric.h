#pragma once
// Tutte's embedding: the longest boundary loop on a circle of the target
// area, at angles proportional to arc length, every other vertex at the
// average of its neighbours. Injective for a disk chart.

#include "uvsdk/param/Parameterizer.h"

namespace parameterize::barycentric {

namespace Weight {
struct Tutte {};
} // namespace Weight
namespace Boundary {
struct Circle {};
} // namespace Boundary

template <typename T, std::size_t Alignment, int K, typename W = Weight::Tutte, typename B = Boundary::Circle>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }
    // -1 without a boundary loop of three or more vertices, or when the
    // solve fails.
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 2; }
    std::int32_t secondConstant() const override { return 2; }
};

} // namespace parameterize::barycentric
