#pragma once
// What a pass draws into: the texture's size in device pixels, the scale
// from logical view units, a scissor rectangle, the pixel format and a role.
#include "gl/compositors/Camera.h"
#include "gl/compositors/Rect.h"
#include "gl/nylpp/PixelFormat.h"

#include <array>

namespace Zdk::NYLpp {
class RenderPass;
struct Texture2DDesc;
} // namespace Zdk::NYLpp

namespace Zdk::KxRenderer {

struct RenderTarget {
    RenderTarget() = default;
    RenderTarget(const NYLpp::Texture2DDesc& desc, std::array<float, 2> scale, std::int32_t role);
    RenderTarget(std::array<std::int32_t, 2> size, NYLpp::PixelFormat format, std::array<float, 2> scale,
                 std::int32_t role);

    std::int32_t width = 0;
    std::int32_t height = 0;
    Rect scissor = emptyRect;
    bool linear = false;
    std::int32_t role = 0;
    std::array<float, 2> scale{1.f, 1.f};
    NYLpp::PixelFormat format = 0;

    // The device rectangle covering a logical one: origin truncated, far
    // corner rounded up, clamped to the target.
    Rect pixelRect(const Rect& logical) const;
    Rect pixelRect(const Camera& camera) const { return pixelRect(camera.viewport); }
    Rect logicalRect() const;
    // The pass viewport of the camera and the target's scissor (off when
    // the target has none).
    void applyViewport(NYLpp::RenderPass& pass, const Camera& camera) const;
};

} // namespace Zdk::KxRenderer
