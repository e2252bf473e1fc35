#pragma once
// The single place where the GL abstraction issues draw calls: inside the
// current render pass, with the shader inputs' pipeline and state (issued
// only when something changed since the pass last issued it), optionally a
// vertex input and a state override.
#include <cstdint>

namespace Zdk::NYLpp {

class RenderPass;
class ShaderInputs;
class StateOverride;
class VertexInput;

namespace Draw {

void drawArrays(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, const StateOverride* override,
                std::uint32_t count, std::uint32_t first = 0, std::uint32_t instances = 1, std::uint32_t baseInstance = 0);
void drawArraysFrom(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, std::uint32_t count,
                    std::uint32_t first = 0, std::uint32_t instances = 1, std::uint32_t baseInstance = 0);
void drawElements(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, const StateOverride* override,
                  std::uint32_t count, std::uint32_t firstIndex = 0, std::uint32_t instances = 1,
                  std::uint32_t baseInstance = 0);
void drawElementsFrom(RenderPass& pass, ShaderInputs& inputs, VertexInput* vertices, std::uint32_t count,
                      std::uint32_t firstIndex = 0, std::uint32_t instances = 1, std::uint32_t baseInstance = 0);
// Three vertices covering the viewport, made by the vertex shader.
void drawFullscreenTriangle(RenderPass& pass, ShaderInputs& inputs);
void drawFullscreenTriangleWith(RenderPass& pass, ShaderInputs& inputs, const StateOverride* override);

} // namespace Draw

} // namespace Zdk::NYLpp
