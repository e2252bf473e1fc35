#pragma once
// The ray-tracing scene of a set of chart faces for the shape diameter rays:
// the source mesh in the visibility module's Embree scene, restricted to the
// faces' triangles, reporting only hits on triangles met from behind (the far
// side of the solid). Built on one thread, then queried from many; released
// as soon as the ray pass is over.

#include "uvsdk/visibility/EmbreeScene.h"

#include <memory>
#include <span>

namespace mesh {
class Face;
class SourceMesh;
} // namespace mesh

namespace mesh::raytracing {

// Move-only owner of the committed scene; empty after a move.
class FaceScene {
public:
    FaceScene() = default;
    explicit FaceScene(std::unique_ptr<preprocess::vertices_visibility_backend::EmbreeScene> scene)
        : scene_(std::move(scene))
    {
    }

    bool isEmpty() const { return !scene_; }
    RTCScene handle() const { return scene_ ? scene_->handle() : nullptr; }

    // The distance to the nearest triangle of the scene met from behind along
    // the ray from `tnear` on, +infinity when there is none. Thread-safe.
    float backFaceDistance(const float origin[3], const float direction[3], float tnear) const;

private:
    std::unique_ptr<preprocess::vertices_visibility_backend::EmbreeScene> scene_;
};

// `faces` must belong to `source`. An empty list gives a scene no ray hits.
FaceScene buildFaceScene(const SourceMesh& source, std::span<const Face* const> faces);

} // namespace mesh::raytracing
