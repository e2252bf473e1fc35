#pragma once
// Renderers that tell, for one viewpoint, which vertices of a scene are seen:
// the vertex lists and visible-view counters in the base, the ray-cast test
// on the CPU in CPUSceneRenderer.

#include "uvsdk/visibility/VisibilityCamera.h"

#include <Eigen/Core>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mesh {
class SourceMesh;
class Vertex;
} // namespace mesh

namespace mesh::preprocess::vertices_visibility_backend {

class EmbreeScene;

class BaseSceneRenderer {
public:
    // Collects the vertices in use of every mesh, mesh after mesh. The
    // meshes must outlive the renderer and stay unchanged.
    explicit BaseSceneRenderer(std::span<const SourceMesh> meshes);
    virtual ~BaseSceneRenderer();
    BaseSceneRenderer(const BaseSceneRenderer&) = delete;
    BaseSceneRenderer& operator=(const BaseSceneRenderer&) = delete;

    virtual std::string name() const = 0;
    // One flag per vertex: 1 seen from the camera's position, 0 hidden.
    virtual std::vector<std::uint16_t> renderVisibility(const VisibilityCamera& camera) = 0;

    void addView(const VisibilityCamera& camera);
    // counter / views per vertex; nothing written before the first view.
    void writeVisibility(float* visibility) const;

    std::size_t nbVertices() const { return vertices_.size(); }
    std::uint32_t viewCount() const { return viewCount_; }

protected:
    std::vector<const Vertex*> vertices_;
    std::vector<std::uint16_t> counters_;
    std::uint32_t viewCount_ = 0;
};

class CPUSceneRenderer final : public BaseSceneRenderer {
public:
    explicit CPUSceneRenderer(std::span<const SourceMesh> meshes);
    ~CPUSceneRenderer() override;

    std::string name() const override { return "CPU"; }
    std::vector<std::uint16_t> renderVisibility(const VisibilityCamera& camera) override;

    const std::vector<Eigen::Vector3f>& normals() const;

private:
    void computeVertexNormals();

    struct State;
    std::unique_ptr<State> state_;
};

// Sum of the face normals around the vertex weighted by the corner angles,
// normalised; zero when the sum is zero.
Eigen::Vector3f angleWeightedVertexNormal(const Vertex& vertex);

} // namespace mesh::preprocess::vertices_visibility_backend
