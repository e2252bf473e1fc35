#pragma once
// One stretch of drawing into textures: points the context's working
// framebuffer at the pass's colour and depth attachments, clears them when
// asked (each colour target with its own colour) and holds the viewport,
// scissor and sRGB setting that every draw of the pass applies.
#include "gl/nylpp/PixelFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace Zdk::NYLpp {

class Pipeline;
class Texture;
class ThreadLocalStorage;

struct Attachment {
    Texture* texture = nullptr;
    PixelFormat format = 0; // 0: the texture's own; read for the sRGB decision
    std::int32_t mipLevel = 0;
    std::int32_t layer = 0;
    std::int32_t loadFlags = 6; // bit 0: clear when the pass begins
    std::array<float, 4> clearValue{};
    std::uint64_t option = 0;

    Attachment() = default;
    Attachment(Texture& texture, std::optional<std::array<float, 4>> clear = std::nullopt, std::int32_t level = 0,
               std::uint64_t option = 0);
    bool clears() const { return (loadFlags & 1) != 0; }
};

struct DepthAttachment : Attachment {
    DepthAttachment() = default;
    DepthAttachment(Texture& texture, std::optional<float> clearDepth = std::nullopt, std::uint64_t option = 0);
};

class RenderPass {
public:
    static constexpr std::size_t maxColorAttachments = 4;

    // Refuses (std::invalid_argument) more colour attachments than the
    // working framebuffer has slots, before anything is issued.
    RenderPass(ThreadLocalStorage& storage, std::span<const Attachment> colors, const DepthAttachment& depth = {});
    RenderPass(ThreadLocalStorage& storage, const Attachment& color, const DepthAttachment& depth = {});
    RenderPass(RenderPass&& other) noexcept;
    RenderPass& operator=(RenderPass&& other) noexcept;
    ~RenderPass();

    void setViewportF(const std::array<float, 4>& box);
    void setViewport(const std::array<std::uint32_t, 4>& box);
    void setViewportRect(const std::array<std::int32_t, 4>& box);
    void setScissor(const std::array<std::int32_t, 4>& box);
    std::array<std::uint32_t, 2> targetSize() const;

    ThreadLocalStorage* storage() const { return storage_; }
    const std::array<float, 4>& viewport() const { return viewport_; }
    const std::array<std::int32_t, 4>& scissor() const { return scissor_; }
    bool viewportFull() const { return viewportFull_; }
    bool scissorOff() const { return scissorOff_; }
    bool framebufferSrgb() const { return framebufferSrgb_; }
    bool stateDirty = true;
    const Pipeline* lastPipeline = nullptr;

private:
    void begin(std::span<const Attachment> colors);

    ThreadLocalStorage* storage_;
    std::array<Attachment, maxColorAttachments> colors_{};
    std::size_t colorCount_ = 0;
    DepthAttachment depth_;
    std::array<float, 4> viewport_{};
    bool viewportFull_ = true;
    std::array<std::int32_t, 4> scissor_{};
    bool scissorOff_ = true;
    bool framebufferSrgb_ = false;
};

class ScopedViewport {
public:
    ScopedViewport(RenderPass& pass, const std::array<float, 4>& box);
    ~ScopedViewport();

private:
    RenderPass& pass_;
    std::array<float, 4> saved_;
};

class ScopedScissor {
public:
    ScopedScissor(RenderPass& pass, const std::array<std::int32_t, 4>& box);
    ~ScopedScissor();

private:
    RenderPass& pass_;
    std::array<std::int32_t, 4> saved_;
};

} // namespace Zdk::NYLpp
