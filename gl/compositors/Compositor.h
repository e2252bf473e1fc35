#pragma once
// One complete pass over a view (the scene's render queues, post effects,
// colour management, overlays, a plain copy...). A chain runs its active
// compositors in order, handing each an input texture, an output texture and
// the shared compositor context.
#include "gl/compositors/Rect.h"
#include "gl/nylpp/PixelFormat.h"

namespace Zdk::NYLpp {
class Texture;
class ThreadLocalStorage;
} // namespace Zdk::NYLpp

namespace Zdk::KxRenderer {

struct Camera;
class CompositorContext;
struct RenderTarget;

class Compositor {
public:
    Compositor() = default;
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    virtual ~Compositor() = default;

    virtual bool isEnabled() const = 0;
    // 0: reads the previous result and writes another target; 1: draws in
    // place on the previous result.
    virtual int inputUsage() const = 0;
    // 0: a cached predecessor's result is first copied into its target;
    // 1: no copy; 2: no copy, and the requested format is not passed through.
    virtual int targetKind() const = 0;
    // 1 when it draws with the chain's shared depth texture.
    virtual int depthUsage() const = 0;
    virtual NYLpp::PixelFormat outputFormat(NYLpp::PixelFormat requested, CompositorContext& context) const = 0;
    virtual NYLpp::PixelFormat workingFormat(NYLpp::PixelFormat output, CompositorContext& context) const = 0;
    virtual Rect outputSize(const Rect& writtenSoFar, const Camera& camera, const RenderTarget& target,
                            CompositorContext& context) const = 0;
    virtual Rect renderSize(const Rect& output, const Camera& camera) const = 0;
    virtual void render(const NYLpp::Texture& input, const Camera& camera, const RenderTarget& target,
                        NYLpp::Texture& output, CompositorContext& context) = 0;
    virtual void invalidate(NYLpp::ThreadLocalStorage&) {}
    virtual void releaseGlResources(NYLpp::ThreadLocalStorage&) = 0;
};

} // namespace Zdk::KxRenderer
