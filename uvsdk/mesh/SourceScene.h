#pragma once
// The source meshes of one call, with the scene's bounding box and total area,
// and the listeners that follow edge cuts and sews.

#include "uvsdk/mesh/Point.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/SourceMeshInput.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace mesh {

struct Material {
    std::string name;
};

class SourceScene {
public:
    using EdgeListener = std::function<void(std::uint32_t meshIndex, Halfedge&, Halfedge&, Vertex*, Vertex*)>;

    SourceScene() = default;
    SourceScene(const SourceScene&) = delete;
    SourceScene& operator=(const SourceScene&) = delete;

    // Builds one source mesh per input on the loading pool, keeps those with at
    // least one triangle, rethrows the first failure in input order; throws
    // "Empty scene resulted from the import of N meshes" when none is kept.
    void load(const char* name, std::uint32_t count, const SourceMeshInput* inputs, std::uint32_t nbMaterialNames,
              const char* const* materialNames);

    std::uint32_t nbMeshes() const { return utilities::toU32(meshes_.size()); }
    std::uint32_t meshIndex(const SourceMesh& mesh) const { return utilities::indexIn(meshes_.data(), &mesh); }
    std::vector<SourceMesh>& meshes() { return meshes_; }
    const std::vector<SourceMesh>& meshes() const { return meshes_; }
    const std::vector<Material>& materials() const { return materials_; }
    const Material& material(std::uint32_t index) const { return materials_.at(index); }
    std::uint32_t materialIndex(const Material& material) const
    {
        return utilities::indexIn(materials_.data(), &material);
    }
    const std::string& name() const { return name_; }
    const Point& boundingBoxMin() const { return boundingBoxMin_; }
    const Point& boundingBoxMax() const { return boundingBoxMax_; }
    Point boundingBoxCenter() const { return (boundingBoxMin_ + boundingBoxMax_) * 0.5f; }
    float boundingRadius() const { return 0.5f * (boundingBoxMax_ - boundingBoxMin_).stableNorm(); }
    float totalArea() const { return totalArea_; }

    void computeBoundsAndArea();
    void computeBoundingBox();

    void addEdgeCutListener(EdgeListener listener) { cutListeners_.push_back(std::move(listener)); }
    void addEdgeSewListener(EdgeListener listener) { sewListeners_.push_back(std::move(listener)); }

    // The halfedge must have an opposite; a boundary halfedge or an index out
    // of range is refused with std::invalid_argument before anything changes.
    void cutEdge(std::uint32_t meshIndex, Halfedge& halfedge);
    // Both halfedges must be unpaired and join the same two coordinates in
    // opposite directions; anything else is refused before anything changes.
    void sewEdges(std::uint32_t meshIndex, Halfedge& first, Halfedge& second);

private:
    std::vector<SourceMesh> meshes_;
    std::vector<Material> materials_;
    Point boundingBoxMin_ = Point::Constant(kNaN);
    Point boundingBoxMax_ = Point::Constant(kNaN);
    std::vector<EdgeListener> cutListeners_;
    std::vector<EdgeListener> sewListeners_;
    std::string name_;
    float totalArea_ = kNaN;
};

std::ostream& operator<<(std::ostream& stream, const SourceScene& scene);

} // namespace mesh
