#pragma once
// The one framebuffer object per context that every pass re-targets. It
// remembers what is attached where, so re-targeting detaches only points that
// fall out of use and re-issues the draw-buffer list only when its length
// changes. Size and viewport come from the recorded descriptions.
#include "gl/base/GlStateCache.h"
#include "gl/base/GlTexture.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace Zdk {

struct GlColorTarget {
    GlTexture texture;
    std::uint32_t level = 0;
};

class GlFramebuffer {
public:
    static constexpr std::uint32_t maxColorTargets = 4;

    GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    std::uint32_t name() const { return name_; }
    std::uint32_t colorCount() const { return colorCount_; }
    const GlColorTarget& colorSlot(std::uint32_t i) const { return color_[i]; }
    const GlColorTarget& depthSlot() const { return depth_; }

    void setColorCount(std::uint32_t n);
    void attachColor(std::uint32_t slot, const GlTexture& texture, std::uint32_t level);
    void attachDepth(const GlTexture& texture, std::uint32_t level);
    void detachDepth();
    void setDefaultSize(std::int32_t width, std::int32_t height) { defaultSize_ = {width, height}; }
    // The count after the binding detached and re-issued draw buffers itself.
    void setColorCountRecordOnly(std::uint32_t n) { colorCount_ = n; }

    std::pair<std::int32_t, std::int32_t> size() const;
    void fillRenderState(GlRenderState& state) const;

    // The attachment calls without touching the records.
    static void attachColorRaw(std::uint32_t index, std::uint32_t name, std::uint32_t level);
    static void attachDepthRaw(std::uint32_t name, std::uint32_t level);

private:
    std::uint32_t name_ = 0;
    std::array<GlColorTarget, maxColorTargets> color_{};
    std::uint32_t colorCount_ = 0;
    GlColorTarget depth_{};
    std::pair<std::int32_t, std::int32_t> defaultSize_{0, 0};
};

class GlFramebufferBinding {
public:
    GlFramebufferBinding() = default;
    explicit GlFramebufferBinding(GlFramebuffer& framebuffer);
    GlFramebufferBinding(std::uint32_t name, std::uint32_t target);
    GlFramebufferBinding(const GlFramebufferBinding&) = delete;
    GlFramebufferBinding& operator=(const GlFramebufferBinding&) = delete;

    // One colour target at a level, and a depth texture (name 0: none).
    void setTarget(const GlTexture& color, std::uint32_t level, const GlTexture& depth);
    // Up to four colour targets, each at its own level; more are refused
    // with std::invalid_argument before anything is issued.
    void setColorTargets(std::span<const GlColorTarget> colors, const GlTexture& depth);
    void setNoAttachments(std::int32_t width, std::int32_t height);

    std::uint32_t target() const { return target_; }
    GlFramebuffer* framebuffer() const { return framebuffer_; }
    // Binds the recorded framebuffer to the recorded target again.
    void rebind() const;

private:
    void setDepth(const GlTexture& depth);

    std::uint32_t target_ = std::uint32_t(-1);
    GlFramebuffer* framebuffer_ = nullptr;
    std::uint32_t name_ = 0;
};

} // namespace Zdk
