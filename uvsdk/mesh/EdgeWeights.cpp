// Curvature and visibility weights of the halfedges of a source mesh.

#include "uvsdk/mesh/SourceMesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mesh {

void SourceMesh::spreadVertexVisibility(std::span<const float> values, float* halfedgeValues) const
{
    std::size_t k = 0;
    for (const Vertex& v : vertices_) {
        if (!v.isValid())
            continue;
        if (k >= values.size())
            throw std::invalid_argument("Fewer visibility values than vertices");
        const float value = values[k++];
        auto raise = [&](const Halfedge* h) {
            float& slot = halfedgeValues[halfedgeIndex(h)];
            slot = std::max(slot, value);
        };
        Halfedge* h0 = v.halfedge();
        Halfedge* h = h0;
        do {
            raise(h);
            raise(h->prev());
            h = h->prev()->opposite();
        } while (h && h != h0);
    }
}

void SourceMesh::computeEdgeWeights(std::span<const float> vertexVisibility, float* weights) const
{
    const std::uint32_t n = nbHalfedges();
    if (vertexVisibility.size() < nbVertices())
        throw std::invalid_argument("Fewer visibility values than vertices");
    std::vector<float> visibility(n, 0.f);
    spreadVertexVisibility(vertexVisibility, visibility.data());
    constexpr float pi = 3.1415927f;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Halfedge& h = halfedges_[i];
        float dihedral = 1.f;
        if (const Halfedge* o = h.opposite()) {
            const Point& u = o->face()->normal();
            const Point& w = h.face()->normal();
            float c = u.dot(w) / (std::sqrt(w.dot(w)) * std::sqrt(u.dot(u)));
            if (!std::isnan(c))
                c = std::clamp(c, -1.f, 1.f);
            dihedral = 1.f - std::acos(c) / pi;
        }
        const float twice = 2.f * visibility[i];
        const float visible = twice < 1.f ? twice : 1.f;
        const float a = dihedral > 0.1f ? dihedral : 0.1f;
        const float b = visible > 0.1f ? visible : 0.1f;
        weights[halfedgeIndex(&h)] = a * b;
    }
}

} // namespace mesh
