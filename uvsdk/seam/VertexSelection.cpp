#include "uvsdk/seam/VertexSelection.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/seam/MultiScaleCurvature.h"

#include <algorithm>
#include <numeric>

namespace seam::vertices_selection {

Curvature::Curvature() : Configurable(nullptr)
{
    using utilities::config::attributeAccessor;
    addUintAttribute(attributeAccessor(&Curvature::distortionNeighborsRadius_));
    addUintAttribute(attributeAccessor(&Curvature::maximumTerminalVerticesCount_));
    addFloatAttribute(attributeAccessor(&Curvature::reducedDistortion_));
}

std::ostream& Curvature::writeName(std::ostream& stream) const
{
    return stream << "Curvature<" << distortionNeighborsRadius_ << "," << reducedDistortion_ << ","
                  << maximumTerminalVerticesCount_ << ">";
}

std::vector<std::uint32_t> Curvature::select(const mesh::Mesh& chart) const
{
    const std::vector<float> values = multiScaleCurvature(chart, distortionNeighborsRadius_.value());
    return topCurvatureVertices(chart, values, reducedDistortion_.value(), maximumTerminalVerticesCount_.value());
}

std::vector<std::uint32_t> topCurvatureVertices(const mesh::Mesh&, const std::vector<float>& values, float fraction,
                                                std::uint32_t maximum)
{
    if (fraction == 0.f)
        return {};
    const float total = std::accumulate(values.begin(), values.end(), 0.f);
    const float target = total * fraction;
    std::vector<std::uint32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t l, std::uint32_t r) { return values[l] > values[r]; });
    std::size_t k = 0;
    float covered = 0.f;
    while (k < maximum && k < order.size()) {
        if (!(target > covered) && (k >= 3 || !(values[order[k]] > 0.f)))
            break;
        covered += values[order[k]];
        ++k;
    }
    order.resize(k);
    return order;
}

} // namespace seam::vertices_selection
