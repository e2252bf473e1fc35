#pragma once
// The view a pass draws: projection and view matrices, the viewport in
// logical units and the visibility bits renderables must share.
#include "gl/compositors/Rect.h"

#include "ecs/SceneComponents.h"

#include <Eigen/Core>

#include <functional>

namespace Zdk::KxRenderer {

struct Camera {
    std::int32_t kind = 0; // 1 orthographic
    Eigen::Matrix4f projection = Eigen::Matrix4f::Identity();
    float nearPlane = 0.f, farPlane = 0.f, fov = 0.f, width = 0.f, height = 0.f, aspect = 0.f;
    Eigen::Matrix4f view = Eigen::Matrix4f::Identity();
    Rect viewport = emptyRect;
    std::int32_t order = 0;
    std::int32_t mask = -1;
    std::function<bool(const ecs::Mask&)> filter;
    std::int32_t is3D = 1;

    bool accepts(const ecs::Mask& m) const
    {
        if ((m.bits & std::uint32_t(mask)) == 0)
            return false;
        return !filter || filter(m);
    }
};

// Writes an orthographic projection into the camera.
void orthographicMatrix(Camera& camera, float left, float right, float bottom, float top, float nearPlane,
                        float farPlane);

} // namespace Zdk::KxRenderer
