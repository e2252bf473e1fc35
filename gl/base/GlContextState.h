#pragma once
// The GL base layer's record of one context, built inside it in this order:
// state cache, shader and program cache, working framebuffer and its binding
// to GL_FRAMEBUFFER. Destroyed in reverse order with the context current.
#include "gl/base/GlFramebuffer.h"
#include "gl/base/GlResourceCache.h"
#include "gl/base/GlStateCache.h"

namespace Zdk {

class GlContextState {
public:
    GlContextState();
    ~GlContextState();
    GlContextState(const GlContextState&) = delete;
    GlContextState& operator=(const GlContextState&) = delete;

    GlStateCache& stateCache() { return stateCache_; }
    GlResourceCache& resources() { return resources_; }
    GlFramebuffer& framebuffer() { return framebuffer_; }
    GlFramebufferBinding& framebufferBinding() { return binding_; }

    // Forgets what GL holds, issues the wanted state again and binds the
    // working framebuffer, after foreign code ran on the context.
    void restoreAll();

private:
    GlStateCache stateCache_;
    GlResourceCache resources_;
    GlFramebuffer framebuffer_;
    GlFramebufferBinding binding_;
};

} // namespace Zdk
