#include "uvsdk/seam/VertexSelection.h"

#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SphericalParameterization.h"
#include "uvsdk/seam/FaceIndexMap.h"
#include "uvsdk/seam/MultiScaleCurvature.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_set>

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

SphericalParam::SphericalParam() : Configurable(nullptr)
{
    addFloatAttribute(utilities::config::attributeAccessor(&SphericalParam::clusterPercentile_));
}

std::ostream& SphericalParam::writeName(std::ostream& stream) const
{
    return stream << "SphericalParam<" << clusterPercentile_ << ">";
}

std::vector<std::uint32_t> SphericalParam::select(const mesh::Mesh& chart) const
{
    if (chart.nbBoundaries() != 0)
        return {};
    std::vector<double> sphere(std::size_t(3) * chart.nbVertices(), 0.0);
    if (mesh::sphericalParameterization<double>(chart, sphere.data(), nullptr) != 0)
        return {};
    std::vector<double> distortions(chart.nbTriangles());
    mesh::sphericalDistortions<double>(chart, sphere.data(), distortions.data());
    std::vector<double> faceValues;
    faceValues.reserve(chart.faces().size());
    std::size_t next = 0;
    for (const mesh::Face* face : chart.faces()) {
        double worst = -std::numeric_limits<double>::infinity();
        for (std::uint32_t k = 0; k < face->nbTriangles(); ++k)
            worst = std::max(worst, distortions[next++]);
        faceValues.push_back(worst);
    }
    return clusterRepresentativeVertices(chart, faceValues, clusterPercentile_.value());
}

float angleDeficit(const mesh::Vertex& vertex)
{
    if (vertex.isOnBoundary())
        return 0.f;
    std::vector<mesh::Point> directions;
    for (auto it = mesh::VertexVertexCirculator::begin(vertex); it != mesh::VertexVertexCirculator::end(vertex); ++it)
        directions.push_back(*(*it)->position() - *vertex.position());
    if (directions.empty())
        return 1.f;
    float sum = 0.f;
    for (std::size_t i = 0; i < directions.size(); ++i) {
        const mesh::Point& a = directions[(i + directions.size() - 1) % directions.size()];
        const mesh::Point& b = directions[i];
        sum += std::acos(std::clamp(a.normalized().dot(b.normalized()), -1.f, 1.f));
    }
    return 1.f - sum / 6.2831855f;
}

std::vector<std::uint32_t> clusterRepresentativeVertices(const mesh::Mesh& chart, const std::vector<double>& faceValues,
                                                         float percentile)
{
    const std::size_t nbFaces = chart.faces().size();
    const std::uint64_t minimum = std::max<std::uint64_t>(
        {std::uint64_t(std::ceil(1.f / percentile)), std::uint64_t(float(nbFaces) * 0.002f), 2});
    const FaceIndexMap index(chart);
    std::map<const mesh::Face*, std::size_t> representatives;
    std::vector<std::vector<const mesh::Face*>> stack(1, std::vector<const mesh::Face*>(chart.faces().begin(), chart.faces().end()));
    // Each split keeps only faces strictly above a value the cluster holds,
    // so the clusters shrink; the bound only guards against NaN values.
    for (std::size_t rounds = 0; !stack.empty() && rounds < 4 * nbFaces + 4; ++rounds) {
        const std::vector<const mesh::Face*> cluster = std::move(stack.back());
        stack.pop_back();
        const auto value = [&](const mesh::Face* f) { return faceValues[std::size_t(index.localIndex(f))]; };
        const mesh::Face* worst = *std::max_element(cluster.begin(), cluster.end(),
                                                    [&](const mesh::Face* a, const mesh::Face* b) { return value(a) < value(b); });
        representatives.emplace(worst, representatives.size());
        std::vector<double> values;
        for (const mesh::Face* f : cluster)
            values.push_back(value(f));
        const std::size_t k = std::min(values.size() - 1, std::size_t(float(values.size()) * percentile));
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
        const double threshold = values[k];
        std::unordered_set<const mesh::Face*> high;
        for (const mesh::Face* f : cluster)
            if (value(f) > threshold)
                high.insert(f);
        while (!high.empty()) {
            std::vector<const mesh::Face*> component{*high.begin()};
            high.erase(high.begin());
            for (std::size_t w = 0; w < component.size(); ++w)
                for (const mesh::Halfedge* h : *component[w])
                    for (auto it = mesh::VertexHalfedgeCirculator::begin(*h->vertex());
                         it != mesh::VertexHalfedgeCirculator::end(*h->vertex()); ++it)
                        if (const auto found = high.find((*it)->face()); found != high.end()) {
                            component.push_back(*found);
                            high.erase(found);
                        }
            if (component.size() >= minimum)
                stack.push_back(std::move(component));
        }
    }
    std::vector<std::pair<std::size_t, const mesh::Face*>> ordered;
    for (const auto& [face, order] : representatives)
        ordered.emplace_back(order, face);
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::uint32_t> vertices;
    vertices.reserve(ordered.size());
    for (const auto& [order, face] : ordered) {
        const mesh::Vertex* best = nullptr;
        float deficit = -std::numeric_limits<float>::infinity();
        for (const mesh::Halfedge* h : *face)
            if (const float d = angleDeficit(*h->vertex()); d > deficit) {
                deficit = d;
                best = h->vertex();
            }
        vertices.push_back(chart.vertexIndex(best));
    }
    return vertices;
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
