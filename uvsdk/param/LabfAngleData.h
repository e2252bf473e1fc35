#pragma once
// The corner angles linear angle-based flattening starts from: one target
// per triangle corner from the 3D chart, tiny angles clamped to 2.5 degrees
// (a triangle then keeps its angle sum of pi), and the corners around an
// interior vertex whose angles fall short of 2 pi scaled up to 2 pi. Interior
// vertices (on no boundary loop) are numbered in the chart's vertex order,
// which is the order of their addresses.

#include "uvsdk/mesh/Mesh.h"

#include <cstdint>
#include <vector>

namespace parameterize::linear_abf {

template <typename T>
class AngleData {
public:
    static constexpr std::uint32_t kNotInterior = 0xFFFFFFFFu;

    explicit AngleData(const mesh::Mesh& chart);

    const mesh::Mesh& mesh() const { return *chart_; }
    std::uint32_t nbInteriorVertices() const { return nbInteriorVertices_; }
    std::uint32_t nbInteriorCorners() const { return nbInteriorCorners_; }
    // Corner c of triangle t at 3t + c, triangles in chart order.
    const std::vector<T>& targetAngles() const { return targetAngles_; }

    // kNotInterior for a boundary vertex or a vertex of another chart.
    std::uint32_t interiorIndex(const mesh::Vertex* vertex) const;
    std::uint32_t interiorIndexOf(std::uint32_t vertexIndex) const { return interiorIndex_[vertexIndex]; }

private:
    void numberInteriorVertices();
    void computeTargetAngles();

    const mesh::Mesh* chart_;
    // Per chart vertex index.
    std::vector<std::uint32_t> interiorIndex_;
    std::uint32_t nbInteriorVertices_ = 0;
    std::vector<T> targetAngles_;
    std::uint32_t nbInteriorCorners_ = 0;
};

extern template class AngleData<float>;
extern template class AngleData<double>;

} // namespace parameterize::linear_abf
