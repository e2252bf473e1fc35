#include "gl/base/GlContextState.h"

#include "gl/base/GlDispatch.h"

namespace Zdk {

GlContextState::GlContextState()
    : binding_(framebuffer_)
{
}

GlContextState::~GlContextState()
{
    if (binding_.target() != std::uint32_t(-1))
        gl().BindFramebuffer(binding_.target(), 0);
    if (const std::uint32_t name = framebuffer_.name(); name != 0)
        gl().DeleteFramebuffers(1, &name);
    // The state cache's vertex array goes with the context.
    if (const std::uint32_t vao = stateCache_.vertexArray(); vao != 0)
        gl().DeleteVertexArrays(1, &vao);
}

void GlContextState::restoreAll()
{
    stateCache_.resync();
    binding_.rebind();
}

} // namespace Zdk
