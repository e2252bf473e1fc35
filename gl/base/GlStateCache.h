#pragma once
// The fixed-function state of one GL context as a plain record, and the
// per-context cache that issues only the state calls that change something.
// Code that changes state behind the cache's back calls resync afterwards.
#include <GL/glew.h>

#include <array>
#include <cstdint>

namespace Zdk {

// Bit i of GlRenderState::enables stands for entry i of this list; bits 9
// and up are kept but never reach GL.
enum GlCapabilityBit : std::uint32_t {
    GlScissorTest = 1u << 0,
    GlBlend = 1u << 1,
    GlProgramPointSize = 1u << 2,
    GlDepthTest = 1u << 3,
    GlCullFace = 1u << 4,
    GlFramebufferSrgb = 1u << 5,
    GlPolygonOffsetFill = 1u << 6,
    GlLineSmooth = 1u << 7,
    GlTextureCubeMapSeamless = 1u << 8,
};

struct GlRenderState {
    std::uint32_t enables = 0;
    std::uint32_t colorMask = 15; // bit 0 red .. bit 3 alpha
    std::array<std::int32_t, 4> viewport{-1, -1, -1, -1}; // x, y, width, height; -1 = not set
    std::array<std::int32_t, 4> scissor{-1, -1, -1, -1};
    std::uint32_t blendEquationRgb = GL_FUNC_ADD;
    std::uint32_t blendEquationAlpha = GL_FUNC_ADD;
    std::uint32_t blendSrcRgb = GL_ONE;
    std::uint32_t blendSrcAlpha = GL_ONE;
    std::uint32_t blendDstRgb = GL_ZERO;
    std::uint32_t blendDstAlpha = GL_ZERO;
    std::uint32_t cullFace = GL_BACK;
    bool depthMask = true;
    std::uint32_t depthFunc = GL_LESS;

    void setEnabled(std::uint32_t bit, bool on) { enables = on ? (enables | bit) : (enables & ~bit); }
    bool isEnabled(std::uint32_t bit) const { return (enables & bit) != 0; }
};

class GlStateCache {
public:
    // The context must be current and the entry points loaded. Issues the
    // whole default state so that cache and GL agree from the start.
    GlStateCache();
    GlStateCache(const GlStateCache&) = delete;
    GlStateCache& operator=(const GlStateCache&) = delete;

    void apply(const GlRenderState& wanted);
    // Forgets what GL holds and issues the cached state again.
    void resync();
    void clear(const std::array<float, 4>& color, float depth, std::uint32_t mask);
    void setPointSize(float size);

    const GlRenderState& state() const { return state_; }
    std::uint32_t vertexArray() const { return vertexArray_; }

private:
    GlRenderState state_;
    std::array<float, 4> clearColor_{0.f, 0.f, 0.f, 0.f};
    float clearDepth_ = 1.f;
    float pointSize_;
    std::uint32_t vertexArray_ = 0;
};

} // namespace Zdk
