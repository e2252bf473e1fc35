#include "gl/compositors/RenderTarget.h"

#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/Texture.h"

#include <cmath>

namespace Zdk::KxRenderer {

namespace {

bool isLinear(NYLpp::PixelFormat format, std::int32_t role)
{
    return role != 2 && NYLpp::pixelFormatInfo(format).componentType != NYLpp::ComponentType::UNorm;
}

} // namespace

RenderTarget::RenderTarget(const NYLpp::Texture2DDesc& desc, std::array<float, 2> s, std::int32_t r)
    : RenderTarget({std::int32_t(desc.width), std::int32_t(desc.height)}, desc.format, s, r)
{
}

RenderTarget::RenderTarget(std::array<std::int32_t, 2> size, NYLpp::PixelFormat f, std::array<float, 2> s,
                           std::int32_t r)
    : width(size[0])
    , height(size[1])
    , linear(isLinear(f, r))
    , role(r)
    , scale(s)
    , format(f)
{
}

Rect RenderTarget::pixelRect(const Rect& r) const
{
    if (r[0] >= r[2] || r[1] >= r[3])
        return emptyRect;
    const float x1 = std::ceil(scale[0] * float(r[2]));
    const float y1 = std::ceil(scale[1] * float(r[3]));
    const auto x0 = std::max(0, std::int32_t(scale[0] * float(r[0])));
    const auto y0 = std::max(0, std::int32_t(scale[1] * float(r[1])));
    return {x0, y0, std::min(std::int32_t(x1), width), std::min(std::int32_t(y1), height)};
}

Rect RenderTarget::logicalRect() const
{
    return {0, 0, std::int32_t(std::lround(float(std::uint32_t(width)) / scale[0])),
            std::int32_t(std::lround(float(std::uint32_t(height)) / scale[1]))};
}

void RenderTarget::applyViewport(NYLpp::RenderPass& pass, const Camera& camera) const
{
    const Rect viewport = pixelRect(camera);
    if (!isEmpty(viewport))
        pass.setViewportRect(viewport);
    // An empty scissor means none: the whole target.
    const auto [w, h] = pass.targetSize();
    pass.setScissor(isEmpty(scissor) ? Rect{0, 0, std::int32_t(w), std::int32_t(h)} : scissor);
}

void orthographicMatrix(Camera& c, float l, float r, float b, float t, float n, float f)
{
    c.kind = 1;
    c.projection.setZero();
    c.projection(0, 0) = 2.f / (r - l);
    c.projection(1, 1) = 2.f / (t - b);
    c.projection(2, 2) = -2.f / (f - n);
    c.projection(0, 3) = -(r + l) / (r - l);
    c.projection(1, 3) = -(t + b) / (t - b);
    c.projection(2, 3) = -(f + n) / (f - n);
    c.projection(3, 3) = 1.f;
    c.nearPlane = n;
    c.farPlane = f;
    c.fov = 0.f;
    c.width = r - l;
    c.height = t - b;
    c.aspect = c.width / c.height;
}

} // namespace Zdk::KxRenderer
