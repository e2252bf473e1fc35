#pragma once
// The compositor that draws the scene's renderables: it collects the visible
// renderables' draw items for the view and draws a range of buckets over the
// previous result, with the chain's shared depth texture when there is one.
#include "gl/compositors/Compositor.h"

#include <cstdint>
#include <memory>

namespace Zdk::KxRenderer {

class BasicCompositor : public Compositor {
public:
    BasicCompositor(std::int32_t firstBucket, std::int32_t lastBucket, bool clearDepth = true);

    bool isEnabled() const override { return true; }
    int inputUsage() const override { return 1; }
    int targetKind() const override { return 0; }
    int depthUsage() const override { return firstBucket_ < 4 ? 1 : 0; }
    NYLpp::PixelFormat outputFormat(NYLpp::PixelFormat requested, CompositorContext&) const override { return requested; }
    NYLpp::PixelFormat workingFormat(NYLpp::PixelFormat output, CompositorContext&) const override { return output; }
    Rect outputSize(const Rect& written, const Camera& camera, const RenderTarget& target,
                    CompositorContext& context) const override;
    Rect renderSize(const Rect& output, const Camera&) const override { return output; }
    void render(const NYLpp::Texture& input, const Camera& camera, const RenderTarget& target, NYLpp::Texture& output,
                CompositorContext& context) override;
    void releaseGlResources(NYLpp::ThreadLocalStorage&) override {}

protected:
    std::int32_t firstBucket_;
    std::int32_t lastBucket_;
    bool clearDepth_;
};

// The interface-overlay pass over buckets 5 to 7: never clears depth and
// always writes the whole camera viewport.
std::unique_ptr<BasicCompositor> makeInterfaceCompositor();

} // namespace Zdk::KxRenderer
