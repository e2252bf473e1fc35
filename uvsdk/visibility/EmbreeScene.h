#pragma once
// The triangles of a scene of source meshes in one Embree scene, answering
// single-ray occlusion and closest-hit queries. Which triangles count is
// chosen per mesh by a SceneVisibility and per hit by a side filter.

#include "uvsdk/visibility/SceneVisibility.h"

#include <embree3/rtcore.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace mesh {
class SourceMesh;
}

namespace mesh::preprocess::vertices_visibility_backend {

enum class HitFilter : std::int32_t {
    AllHits = 0,
    // Only hits on the side the geometric normal points to.
    OpposingNormal = 1,
    // Only hits on the back side, opposite to the geometric normal.
    AlongNormal = 2,
};

struct RayHit {
    float origin[3] = {0.f, 0.f, 0.f};
    float direction[3] = {0.f, 0.f, 0.f};
    float distance = 0.f;
    std::uint32_t geometry = RTC_INVALID_GEOMETRY_ID;
    std::uint32_t triangle = RTC_INVALID_GEOMETRY_ID;
    float u = 0.f, v = 0.f;

    bool hasHit() const { return geometry != RTC_INVALID_GEOMETRY_ID; }
    bool isConsistent() const;
};

RTCFilterFunctionN filterFunction(HitFilter filter);

class EmbreeScene {
public:
    // Throws std::runtime_error when Embree cannot build the scene, and the
    // numeric overflow errors when a count does not fit 32 bits.
    EmbreeScene(std::span<const SourceMesh> meshes, std::shared_ptr<SceneVisibility> visibility, HitFilter filter);
    ~EmbreeScene();
    EmbreeScene(const EmbreeScene&) = delete;
    EmbreeScene& operator=(const EmbreeScene&) = delete;

    bool occluded(const float origin[3], const float direction[3]) const;
    RayHit intersect(const float origin[3], const float direction[3]) const;

    void setSceneVisibility(std::shared_ptr<SceneVisibility> visibility);
    RTCScene handle() const { return scene_; }

private:
    void bindUserData();
    void release() noexcept;

    RTCDevice device_ = nullptr;
    RTCScene scene_ = nullptr;
    std::shared_ptr<SceneVisibility> visibility_;
    std::vector<RTCGeometry> geometries_;
    std::vector<const SceneVisibility::TriangleSet*> userDataSlots_;
};

} // namespace mesh::preprocess::vertices_visibility_backend
