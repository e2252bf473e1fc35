#include "uvsdk/visibility/VerticesVisibility.h"

#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/Stats.h"
#include "uvsdk/visibility/VisibilityCamera.h"
#include "uvsdk/visibility/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mesh::preprocess {

namespace vertices_visibility_backend {

std::pair<float, float> sphereViewSample(std::uint32_t i, std::uint32_t n)
{
    if (i == 0)
        return {0.f, 0.f};
    if (i == 1)
        return {1.f, 0.f};
    const float u = static_cast<float>(i + 6) / static_cast<float>(n + 11);
    const float v = static_cast<float>(i) * 0.618034f;
    return {u, v};
}

Eigen::Vector3f sphereDirection(float u, float v)
{
    const float latitude = std::acos(2.f * u - 1.f) - 1.5707964f;
    const float longitude = 6.2831855f * v;
    return {std::cos(longitude) * std::cos(latitude), std::sin(longitude) * std::cos(latitude),
            std::sin(latitude)};
}

Eigen::Vector3f sphereViewDirection(std::uint32_t i, std::uint32_t n)
{
    const auto [u, v] = sphereViewSample(i, n);
    return sphereDirection(u, v);
}

void renderSphereViews(std::span<const SourceMesh> meshes, BaseSceneRenderer& renderer, std::uint64_t nbViews)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    Eigen::Vector3f lower(inf, inf, inf);
    Eigen::Vector3f upper(-inf, -inf, -inf);
    for (const SourceMesh& mesh : meshes) {
        const auto [meshMin, meshMax] = mesh.boundingBox();
        lower = lower.cwiseMin(meshMin);
        upper = upper.cwiseMax(meshMax);
    }
    const float radius = 0.5f * (upper - lower).stableNorm();
    const Eigen::Vector3f centre = (lower + upper) * 0.5f;

    VisibilityCamera camera;
    camera.setPerspective(0.17453294f, 1.f, radius * 0.01f, radius * 10000.f);
    camera.fitSphere(centre, radius, Eigen::Vector3f(0.f, 0.f, 1.f), Eigen::Vector3f(0.f, 1.f, 0.f));
    const float viewRadius = (camera.position() - centre).norm();

    const auto n = static_cast<std::uint32_t>(nbViews);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Eigen::Vector3f position = centre + viewRadius * sphereViewDirection(i, n);
        camera.setPosition(position);
        camera.lookTowards(centre - position, Eigen::Vector3f(0.f, 1.f, 0.f));
        renderer.addView(camera);
    }
}

} // namespace vertices_visibility_backend

std::int32_t computeVerticesVisibility(std::span<const SourceMesh> meshes, std::uint64_t nbViews, float* visibility)
{
    using namespace vertices_visibility_backend;
    if (nbViews == 0 || nbViews > kMaxViews)
        return -1;
    utilities::stats::ScopedTimer timer("mesh", "visibility", false);
    CPUSceneRenderer renderer(meshes);
    renderSphereViews(meshes, renderer, nbViews);
    renderer.writeVisibility(visibility);
    return 0;
}

} // namespace mesh::preprocess
