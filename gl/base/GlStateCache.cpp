#include "gl/base/GlStateCache.h"

#include "gl/base/GlDispatch.h"

#include <cstring>
#include <limits>

namespace Zdk {

namespace {

constexpr std::array<GLenum, 9> capabilities{
    GL_SCISSOR_TEST,     GL_BLEND,          GL_PROGRAM_POINT_SIZE, GL_DEPTH_TEST,
    GL_CULL_FACE,        GL_FRAMEBUFFER_SRGB, GL_POLYGON_OFFSET_FILL, GL_LINE_SMOOTH,
    GL_TEXTURE_CUBE_MAP_SEAMLESS,
};

constexpr std::array<std::int32_t, 4> unsetRect{-1, -1, -1, -1};

} // namespace

GlStateCache::GlStateCache()
    : pointSize_(std::numeric_limits<float>::infinity())
{
    gl().GenVertexArrays(1, &vertexArray_);
    resync();
}

void GlStateCache::apply(const GlRenderState& w)
{
    const auto& g = gl();
    auto& c = state_;
    if (const std::uint32_t d = c.enables ^ w.enables) {
        for (std::uint32_t i = 0; i < capabilities.size(); ++i) {
            if (d & (1u << i)) {
                if (w.enables & (1u << i))
                    g.Enable(capabilities[i]);
                else
                    g.Disable(capabilities[i]);
            }
        }
    }
    c.enables = w.enables;
    // An unset rectangle (all -1) is not a request: GL refuses negative sizes.
    if (c.viewport != w.viewport && w.viewport != unsetRect) {
        g.Viewport(w.viewport[0], w.viewport[1], w.viewport[2], w.viewport[3]);
        c.viewport = w.viewport;
    }
    if (c.colorMask != w.colorMask) {
        g.ColorMask((w.colorMask & 1) != 0, (w.colorMask & 2) != 0, (w.colorMask & 4) != 0, (w.colorMask & 8) != 0);
        c.colorMask = w.colorMask;
    }
    if (w.isEnabled(GlScissorTest) && c.scissor != w.scissor && w.scissor != unsetRect) {
        g.Scissor(w.scissor[0], w.scissor[1], w.scissor[2], w.scissor[3]);
        c.scissor = w.scissor;
    }
    if (w.isEnabled(GlBlend)) {
        if (c.blendEquationRgb != w.blendEquationRgb || c.blendEquationAlpha != w.blendEquationAlpha) {
            if (w.blendEquationRgb == w.blendEquationAlpha)
                g.BlendEquation(w.blendEquationRgb);
            else
                g.BlendEquationSeparate(w.blendEquationRgb, w.blendEquationAlpha);
            c.blendEquationRgb = w.blendEquationRgb;
            c.blendEquationAlpha = w.blendEquationAlpha;
        }
        if (c.blendSrcRgb != w.blendSrcRgb || c.blendSrcAlpha != w.blendSrcAlpha || c.blendDstRgb != w.blendDstRgb
            || c.blendDstAlpha != w.blendDstAlpha) {
            if (w.blendSrcRgb == w.blendSrcAlpha && w.blendDstRgb == w.blendDstAlpha)
                g.BlendFunc(w.blendSrcRgb, w.blendDstRgb);
            else
                g.BlendFuncSeparate(w.blendSrcRgb, w.blendDstRgb, w.blendSrcAlpha, w.blendDstAlpha);
            c.blendSrcRgb = w.blendSrcRgb;
            c.blendSrcAlpha = w.blendSrcAlpha;
            c.blendDstRgb = w.blendDstRgb;
            c.blendDstAlpha = w.blendDstAlpha;
        }
    }
    if (c.depthMask != w.depthMask) {
        g.DepthMask(w.depthMask ? GL_TRUE : GL_FALSE);
        c.depthMask = w.depthMask;
    }
    if (c.cullFace != w.cullFace) {
        g.CullFace(w.cullFace);
        c.cullFace = w.cullFace;
    }
    if (c.depthFunc != w.depthFunc) {
        g.DepthFunc(w.depthFunc);
        c.depthFunc = w.depthFunc;
    }
}

void GlStateCache::resync()
{
    const GlRenderState wanted = state_;
    std::memset(static_cast<void*>(&state_), 0xFF, sizeof(state_));
    state_.enables = ~wanted.enables;
    state_.depthMask = !wanted.depthMask;
    apply(wanted);
    gl().ClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
    gl().ClearDepth(clearDepth_);
    pointSize_ = std::numeric_limits<float>::infinity();
    gl().BindVertexArray(vertexArray_);
}

void GlStateCache::clear(const std::array<float, 4>& color, float depth, std::uint32_t mask)
{
    if (mask & GL_COLOR_BUFFER_BIT) {
        // != is true for NaN, so a NaN component is always issued.
        if (color[0] != clearColor_[0] || color[1] != clearColor_[1] || color[2] != clearColor_[2]
            || color[3] != clearColor_[3]) {
            gl().ClearColor(color[0], color[1], color[2], color[3]);
            clearColor_ = color;
        }
    }
    if ((mask & GL_DEPTH_BUFFER_BIT) && depth != clearDepth_) {
        gl().ClearDepth(depth);
        clearDepth_ = depth;
    }
    gl().Clear(mask);
}

void GlStateCache::setPointSize(float size)
{
    if (size != pointSize_) {
        pointSize_ = size;
        gl().PointSize(size);
    }
}

} // namespace Zdk
