#include "gl/nylpp/RenderPass.h"

#include "gl/base/GlContextState.h"
#include "gl/base/GlDispatch.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <stdexcept>
#include <vector>

namespace Zdk::NYLpp {

Attachment::Attachment(Texture& t, std::optional<std::array<float, 4>> clear, std::int32_t level, std::uint64_t opt)
    : texture(&t)
    , mipLevel(level)
    , option(opt)
{
    if (clear) {
        loadFlags = 5;
        clearValue = *clear;
    }
}

DepthAttachment::DepthAttachment(Texture& t, std::optional<float> clearDepth, std::uint64_t opt)
{
    texture = &t;
    option = opt;
    if (clearDepth) {
        loadFlags = 5;
        clearValue[0] = *clearDepth;
    }
}

RenderPass::RenderPass(ThreadLocalStorage& storage, const Attachment& color, const DepthAttachment& depth)
    : RenderPass(storage, std::span<const Attachment>(&color, 1), depth)
{
}

RenderPass::RenderPass(ThreadLocalStorage& storage, std::span<const Attachment> colors, const DepthAttachment& depth)
    : storage_(&storage)
    , depth_(depth)
{
    if (colors.size() > maxColorAttachments)
        throw std::invalid_argument("a render pass takes at most four colour attachments");
    begin(colors);
}

void RenderPass::begin(std::span<const Attachment> colors)
{
    storage_->currentRenderPass = this;
    colorCount_ = colors.size();
    std::copy(colors.begin(), colors.end(), colors_.begin());
    const auto [w, h] = targetSize();
    scissor_ = {0, 0, std::int32_t(w), std::int32_t(h)};
    viewport_ = {0.f, 0.f, float(w), float(h)};
    viewportFull_ = scissorOff_ = stateDirty = true;
    if (colorCount_ > 0) {
        const Attachment& first = colors_[0];
        const PixelFormat format = first.format != 0 ? first.format : first.texture->format();
        framebufferSrgb_ = pixelFormatInfo(format).componentType == ComponentType::Srgb;
    }
    GlContextState& gls = storage_->glState();
    const GlTexture depthHandle = depth_.texture ? depth_.texture->glTexture() : GlTexture{};
    if (colorCount_ == 1) {
        gls.framebufferBinding().setTarget(colors_[0].texture->glTexture(), std::uint32_t(colors_[0].mipLevel), depthHandle);
    } else {
        std::array<GlColorTarget, maxColorAttachments> targets{};
        for (std::size_t i = 0; i < colorCount_; ++i)
            targets[i] = {colors_[i].texture->glTexture(), std::uint32_t(colors_[i].mipLevel)};
        gls.framebufferBinding().setColorTargets(std::span(targets.data(), colorCount_), depthHandle);
    }
    const bool anyColorClear = std::any_of(colors_.begin(), colors_.begin() + colorCount_,
                                           [](const Attachment& a) { return a.clears(); });
    const bool clearDepth = depth_.texture && depth_.clears();
    if (!anyColorClear && !clearDepth)
        return;
    GlRenderState state;
    state.viewport = {std::int32_t(viewport_[0]), std::int32_t(viewport_[1]), std::int32_t(viewport_[2] - viewport_[0]),
                      std::int32_t(viewport_[3] - viewport_[1])};
    state.setEnabled(GlFramebufferSrgb, framebufferSrgb_);
    gls.stateCache().apply(state);
    if (clearDepth)
        gls.stateCache().clear({0.f, 0.f, 0.f, 0.f}, depth_.clearValue[0], GL_DEPTH_BUFFER_BIT);
    // Each colour target is cleared with its own colour, and only when asked.
    for (std::size_t i = 0; i < colorCount_; ++i)
        if (colors_[i].clears())
            gl().ClearBufferfv(GL_COLOR, GLint(i), colors_[i].clearValue.data());
}

RenderPass::RenderPass(RenderPass&& other) noexcept
    : stateDirty(other.stateDirty)
    , storage_(std::exchange(other.storage_, nullptr))
    , colors_(other.colors_)
    , colorCount_(other.colorCount_)
    , depth_(other.depth_)
    , viewport_(other.viewport_)
    , viewportFull_(other.viewportFull_)
    , scissor_(other.scissor_)
    , scissorOff_(other.scissorOff_)
    , framebufferSrgb_(other.framebufferSrgb_)
{
    if (storage_)
        storage_->currentRenderPass = this;
}

RenderPass& RenderPass::operator=(RenderPass&& other) noexcept
{
    if (this == &other)
        return *this;
    if (storage_ && storage_->currentRenderPass == this)
        storage_->currentRenderPass = nullptr;
    storage_ = std::exchange(other.storage_, nullptr);
    colors_ = other.colors_;
    colorCount_ = other.colorCount_;
    depth_ = other.depth_;
    viewport_ = other.viewport_;
    viewportFull_ = other.viewportFull_;
    scissor_ = other.scissor_;
    scissorOff_ = other.scissorOff_;
    framebufferSrgb_ = other.framebufferSrgb_;
    stateDirty = other.stateDirty;
    if (storage_)
        storage_->currentRenderPass = this;
    return *this;
}

RenderPass::~RenderPass()
{
    if (storage_ && storage_->currentRenderPass == this)
        storage_->currentRenderPass = nullptr;
    storage_ = nullptr;
}

std::array<std::uint32_t, 2> RenderPass::targetSize() const
{
    if (depth_.texture)
        return depth_.texture->size();
    if (colorCount_ == 0)
        return {0, 0};
    const auto s = colors_[0].texture->levelSize(std::uint32_t(colors_[0].mipLevel));
    return {s[0], s[1]};
}

void RenderPass::setViewportF(const std::array<float, 4>& box)
{
    if (box == viewport_)
        return;
    viewport_ = box;
    const auto [w, h] = targetSize();
    viewportFull_ = box[2] - box[0] == float(w) && box[3] - box[1] == float(h);
    stateDirty = true;
}

void RenderPass::setViewport(const std::array<std::uint32_t, 4>& b)
{
    setViewportF({float(b[0]), float(b[1]), float(b[2]), float(b[3])});
}

void RenderPass::setViewportRect(const std::array<std::int32_t, 4>& b)
{
    setViewportF({float(b[0]), float(b[1]), float(b[2]), float(b[3])});
}

void RenderPass::setScissor(const std::array<std::int32_t, 4>& box)
{
    if (box == scissor_)
        return;
    scissor_ = box;
    const auto [w, h] = targetSize();
    scissorOff_ = box[2] - box[0] == std::int32_t(w) && box[3] - box[1] == std::int32_t(h);
    stateDirty = true;
}

ScopedViewport::ScopedViewport(RenderPass& pass, const std::array<float, 4>& box)
    : pass_(pass)
    , saved_(pass.viewport())
{
    pass.setViewportF(box);
}

ScopedViewport::~ScopedViewport()
{
    pass_.setViewportF(saved_);
}

ScopedScissor::ScopedScissor(RenderPass& pass, const std::array<std::int32_t, 4>& box)
    : pass_(pass)
    , saved_(pass.scissor())
{
    pass.setScissor(box);
}

ScopedScissor::~ScopedScissor()
{
    pass_.setScissor(saved_);
}

} // namespace Zdk::NYLpp
