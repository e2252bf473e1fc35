#include "gl/nylpp/Draw.h"

#include "gl/base/GlDispatch.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"
#include "gl/nylpp/VertexInput.h"

namespace Zdk::NYLpp::Draw {

namespace {

void writePass(PipelineState& s, const RenderPass& pass)
{
    const auto& v = pass.viewport();
    const auto x = std::int32_t(v[0]);
    const auto y = std::int32_t(v[1]);
    s.viewport = {x, y, std::int32_t(v[2]) - x, std::int32_t(v[3]) - y};
    s.setEnabled(GlFramebufferSrgb, pass.framebufferSrgb());
    if (pass.scissorOff()) {
        s.setEnabled(GlScissorTest, false);
    } else {
        const auto& b = pass.scissor();
        s.setEnabled(GlScissorTest, true);
        s.scissor = {b[0], b[1], b[2] - b[0], b[3] - b[1]};
    }
}

void prepare(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, const StateOverride* override)
{
    if (override && override->storage()) {
        PipelineState copy = inputs.state();
        copy.applySettings(override->settings());
        writePass(copy, pass);
        copy.bind(*pass.storage());
        pass.stateDirty = true;
    } else if (pass.stateDirty || pass.lastPipeline != inputs.pipeline().get()) {
        writePass(inputs.state(), pass);
        inputs.state().bind(*pass.storage());
        pass.stateDirty = false;
    }
    pass.lastPipeline = inputs.pipeline().get();
    if (vertices)
        vertices->bind();
    else
        pass.storage()->resetVertexAttributes();
}

void arrays(ShaderInputs& inputs, std::uint32_t count, std::uint32_t first, std::uint32_t instances,
            std::uint32_t baseInstance)
{
    const GLenum mode = inputs.state().topology;
    if (instances <= 1)
        gl().DrawArrays(mode, GLint(first), GLsizei(count));
    else if (baseInstance == 0)
        gl().DrawArraysInstanced(mode, GLint(first), GLsizei(count), GLsizei(instances));
    else
        gl().DrawArraysInstancedBaseInstance(mode, GLint(first), GLsizei(count), GLsizei(instances), baseInstance);
}

void elements(ShaderInputs& inputs, std::uint32_t count, std::uint32_t firstIndex, std::uint32_t instances,
              std::uint32_t baseInstance)
{
    const GLenum mode = inputs.state().topology;
    const void* offset = reinterpret_cast<const void*>(std::uintptr_t(firstIndex) * 4);
    if (instances <= 1)
        gl().DrawElements(mode, GLsizei(count), GL_UNSIGNED_INT, offset);
    else if (baseInstance == 0)
        gl().DrawElementsInstanced(mode, GLsizei(count), GL_UNSIGNED_INT, offset, GLsizei(instances));
    else
        gl().DrawElementsInstancedBaseInstance(mode, GLsizei(count), GL_UNSIGNED_INT, offset, GLsizei(instances),
                                               baseInstance);
}

// A pipeline without a program draws nothing.
bool drawable(const ShaderInputs& inputs)
{
    return inputs.pipeline() && inputs.pipeline()->isValid();
}

} // namespace

void drawArrays(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, const StateOverride* override,
                std::uint32_t count, std::uint32_t first, std::uint32_t instances, std::uint32_t baseInstance)
{
    if (!drawable(inputs))
        return;
    prepare(pass, inputs, vertices, override);
    arrays(inputs, count, first, instances, baseInstance);
}

void drawArraysFrom(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, std::uint32_t count,
                    std::uint32_t first, std::uint32_t instances, std::uint32_t baseInstance)
{
    drawArrays(pass, inputs, vertices, nullptr, count, first, instances, baseInstance);
}

void drawElements(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, const StateOverride* override,
                  std::uint32_t count, std::uint32_t firstIndex, std::uint32_t instances, std::uint32_t baseInstance)
{
    if (!drawable(inputs))
        return;
    prepare(pass, inputs, vertices, override);
    elements(inputs, count, firstIndex, instances, baseInstance);
}

void drawElementsFrom(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, std::uint32_t count,
                      std::uint32_t firstIndex, std::uint32_t instances, std::uint32_t baseInstance)
{
    drawElements(pass, inputs, vertices, nullptr, count, firstIndex, instances, baseInstance);
}

void drawFullscreenTriangle(RenderPass& pass, ShaderInputs& inputs)
{
    drawFullscreenTriangleWith(pass, inputs, nullptr);
}

void drawFullscreenTriangleWith(RenderPass& pass, ShaderInputs& inputs, const StateOverride* override)
{
    if (!drawable(inputs))
        return;
    prepare(pass, inputs, nullptr, override);
    gl().DrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace Zdk::NYLpp::Draw
