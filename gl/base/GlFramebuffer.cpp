#include "gl/base/GlFramebuffer.h"

#include "gl/base/GlDispatch.h"

#include <algorithm>
#include <stdexcept>

namespace Zdk {

namespace {

constexpr std::array<GLenum, 16> attachmentPoints{
    GL_COLOR_ATTACHMENT0,  GL_COLOR_ATTACHMENT1,  GL_COLOR_ATTACHMENT2,  GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4,  GL_COLOR_ATTACHMENT5,  GL_COLOR_ATTACHMENT6,  GL_COLOR_ATTACHMENT7,
    GL_COLOR_ATTACHMENT8,  GL_COLOR_ATTACHMENT9,  GL_COLOR_ATTACHMENT10, GL_COLOR_ATTACHMENT11,
    GL_COLOR_ATTACHMENT12, GL_COLOR_ATTACHMENT13, GL_COLOR_ATTACHMENT14, GL_COLOR_ATTACHMENT15,
};

} // namespace

GlFramebuffer::GlFramebuffer()
{
    gl().GenFramebuffers(1, &name_);
}

void GlFramebuffer::attachColorRaw(std::uint32_t index, std::uint32_t name, std::uint32_t level)
{
    gl().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D, name, level);
}

void GlFramebuffer::attachDepthRaw(std::uint32_t name, std::uint32_t level)
{
    gl().FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, name, level);
}

void GlFramebuffer::setColorCount(std::uint32_t n)
{
    for (std::uint32_t i = n; i < colorCount_; ++i)
        attachColorRaw(i, 0, 0);
    if (std::max(n, 1u) != std::max(colorCount_, 1u))
        gl().DrawBuffers(GLsizei(std::min(std::max(n, 1u), 16u)), attachmentPoints.data());
    colorCount_ = n;
}

void GlFramebuffer::attachColor(std::uint32_t slot, const GlTexture& texture, std::uint32_t level)
{
    attachColorRaw(slot, texture.name, level);
    color_[slot] = {texture, level};
}

void GlFramebuffer::attachDepth(const GlTexture& texture, std::uint32_t level)
{
    if (texture.name != 0 || depth_.texture.name != 0) {
        attachDepthRaw(texture.name, level);
        depth_ = {texture, level};
    }
}

void GlFramebuffer::detachDepth()
{
    attachDepthRaw(0, 0);
    depth_ = {};
}

std::pair<std::int32_t, std::int32_t> GlFramebuffer::size() const
{
    if (colorCount_ == 0)
        return defaultSize_;
    const auto& slot = color_[0];
    return {std::int32_t(std::max(1u, slot.texture.desc.width >> slot.level)),
            std::int32_t(std::max(1u, slot.texture.desc.height >> slot.level))};
}

void GlFramebuffer::fillRenderState(GlRenderState& state) const
{
    const auto [width, height] = size();
    state.viewport = {0, 0, width, height};
    if (colorCount_ != 0)
        state.setEnabled(GlFramebufferSrgb, color_[0].texture.desc.internalFormat == GL_SRGB8_ALPHA8);
}

GlFramebufferBinding::GlFramebufferBinding(GlFramebuffer& framebuffer)
    : target_(GL_FRAMEBUFFER)
    , framebuffer_(&framebuffer)
    , name_(framebuffer.name())
{
    gl().BindFramebuffer(GL_FRAMEBUFFER, name_);
}

GlFramebufferBinding::GlFramebufferBinding(std::uint32_t name, std::uint32_t target)
    : target_(target)
    , name_(name)
{
    gl().BindFramebuffer(target, name);
}

void GlFramebufferBinding::rebind() const
{
    if (target_ != std::uint32_t(-1))
        gl().BindFramebuffer(target_, name_);
}

void GlFramebufferBinding::setDepth(const GlTexture& depth)
{
    framebuffer_->attachDepth(depth, 0);
}

void GlFramebufferBinding::setTarget(const GlTexture& color, std::uint32_t level, const GlTexture& depth)
{
    auto& fb = *framebuffer_;
    fb.attachColor(0, color, level);
    const std::uint32_t previous = fb.colorCount();
    for (std::uint32_t i = 1; i < previous; ++i)
        GlFramebuffer::attachColorRaw(i, 0, 0);
    if (previous > 1)
        gl().DrawBuffers(1, attachmentPoints.data());
    // setColorCount would detach again; the count is set directly.
    fb.setColorCountRecordOnly(1);
    setDepth(depth);
}

void GlFramebufferBinding::setColorTargets(std::span<const GlColorTarget> colors, const GlTexture& depth)
{
    if (colors.size() > GlFramebuffer::maxColorTargets)
        throw std::invalid_argument("a framebuffer takes at most four colour targets");
    auto& fb = *framebuffer_;
    for (std::uint32_t i = 0; i < colors.size(); ++i)
        fb.attachColor(i, colors[i].texture, colors[i].level);
    fb.setColorCount(std::uint32_t(colors.size()));
    setDepth(depth);
}

void GlFramebufferBinding::setNoAttachments(std::int32_t width, std::int32_t height)
{
    auto& fb = *framebuffer_;
    const std::uint32_t previous = fb.colorCount();
    for (std::uint32_t i = 0; i < previous; ++i)
        GlFramebuffer::attachColorRaw(i, 0, 0);
    if (previous > 1)
        gl().DrawBuffers(1, attachmentPoints.data());
    fb.setColorCountRecordOnly(0);
    if (fb.depthSlot().texture.name != 0)
        fb.detachDepth();
    fb.setDefaultSize(width, height);
    if (width >= 1 && height >= 1) {
        gl().FramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_WIDTH, width);
        gl().FramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_HEIGHT, height);
    }
}

} // namespace Zdk
