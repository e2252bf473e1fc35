#pragma once
// Visibility of every vertex of a scene: the fraction of views, spread over a
// sphere around the scene, from which the vertex faces the viewer with a free
// line of sight.

#include <Eigen/Core>

#include <cstdint>
#include <span>
#include <utility>

namespace mesh {
class SourceMesh;
}

namespace mesh::preprocess {

namespace vertices_visibility_backend {

class BaseSceneRenderer;

// The views are counted in 8 bits: at most this many per computation.
inline constexpr std::uint64_t kMaxViews = 255;

std::pair<float, float> sphereViewSample(std::uint32_t i, std::uint32_t n);
Eigen::Vector3f sphereDirection(float u, float v);
Eigen::Vector3f sphereViewDirection(std::uint32_t i, std::uint32_t n);

void renderSphereViews(std::span<const SourceMesh> meshes, BaseSceneRenderer& renderer, std::uint64_t nbViews);

} // namespace vertices_visibility_backend

// Writes one value in [0, 1] per vertex in use, mesh after mesh, into
// `visibility`. Returns 0; -1 when the view count is 0 or above kMaxViews
// (nothing written). Exceptions (memory, Embree, 32-bit overflow, a failed
// worker range) propagate.
std::int32_t computeVerticesVisibility(std::span<const SourceMesh> meshes, std::uint64_t nbViews, float* visibility);

} // namespace mesh::preprocess
