#include "gl/compositors/BasicCompositor.h"

#include "gl/compositors/CompositorContext.h"
#include "gl/compositors/DrawList.h"
#include "gl/nylpp/RenderPass.h"

namespace Zdk::KxRenderer {

BasicCompositor::BasicCompositor(std::int32_t firstBucket, std::int32_t lastBucket, bool clearDepth)
    : firstBucket_(firstBucket)
    , lastBucket_(lastBucket)
    , clearDepth_(clearDepth)
{
}

Rect BasicCompositor::outputSize(const Rect&, const Camera& camera, const RenderTarget&, CompositorContext&) const
{
    return camera.viewport;
}

void BasicCompositor::render(const NYLpp::Texture&, const Camera& camera, const RenderTarget& target,
                             NYLpp::Texture& output, CompositorContext& context)
{
    RenderQueue queue(0, &context.capacityHints());
    queue.firstBucket = firstBucket_;
    queue.lastBucket = lastBucket_;
    context.collectRenderables(queue, camera, target);
    const NYLpp::Texture& depth = context.find(1);
    NYLpp::DepthAttachment depthAttachment;
    if (!depth.isEmpty())
        depthAttachment = NYLpp::DepthAttachment(const_cast<NYLpp::Texture&>(depth),
                                                 clearDepth_ ? std::optional<float>(1.f) : std::nullopt);
    NYLpp::RenderPass pass(*context.storage(), NYLpp::Attachment(output), depthAttachment);
    ShadingExtras extras;
    const NYLpp::Texture& shadow = context.find(0);
    extras.shadowMask = shadow.isEmpty() ? nullptr : &shadow;
    drawRenderables(pass, queue, firstBucket_, lastBucket_, camera, target, extras, NYLpp::StateOverride());
}

namespace {

class UICompositor final : public BasicCompositor {
public:
    UICompositor()
        : BasicCompositor(5, 8, false)
    {
    }
    Rect outputSize(const Rect& written, const Camera& camera, const RenderTarget&, CompositorContext&) const override
    {
        return followCamera_ ? camera.viewport : written;
    }

private:
    std::int32_t followCamera_ = 1;
};

} // namespace

std::unique_ptr<BasicCompositor> makeInterfaceCompositor()
{
    return std::make_unique<UICompositor>();
}

} // namespace Zdk::KxRenderer
