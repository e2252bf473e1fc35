#include "mattraengine/nodes/Renderers.h"

#include "mattraengine/gl/Programs.h"
#include "mattraengine/nodes/Distance.h"
#include "mattraengine/nodes/Transform.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mattra {
namespace {

float clampUnless(float v, bool floatOutput) { return floatOutput ? v : std::clamp(v, 0.0f, 1.0f); }

struct Pass {
  GlBackend& b;
  uint32_t program;
  ProgramSlot* slot;
  DrawTarget target{};
  void member(uint32_t m, const void* data, uint32_t bytes) { writeMember(b, *slot, program, m, data, bytes); }
};

bool beginPass(Pass& pass, const NodeParams& p, TextureRef* const* inputs, uint32_t inputCount,
               const ImageDesc& output) {
  pass.slot = getBuiltinProgram(pass.b, 0, pass.program);
  if (!pass.slot)
    return false;
  for (uint32_t k = 0; k < inputCount; ++k)
    if (!inputs[k])
      return false;
  if (!initDrawTarget(pass.target, pass.b, output, inputs, inputCount))
    return false;
  if (p.hasRegion())
    std::memcpy(pass.target.scissor, p.region, sizeof(p.region));
  bindDrawTarget(pass.target);
  useProgram(pass.b, pass.slot->program);
  for (uint32_t k = 0; k < inputCount; ++k) {
    glUniform1i(programInfo(pass.program).samplers[k], static_cast<GLint>(k));
    float selector[4];
    channelSelector(inputs[k]->mask, selector);
    pass.member(k, selector, 16);
  }
  return true;
}

TextureRef* endPass(Pass& pass, TextureRef* const* inputs, uint32_t inputCount, const uint8_t* wraps,
                    const uint8_t* filters = nullptr) {
  for (uint32_t k = 0; k < inputCount; ++k) {
    const SamplerState sampler{wraps ? wraps[k] : uint8_t(0), filters ? filters[k] : uint8_t(0x11), 2, 0, {0, 0, 0, 0}};
    bindTextureUnit(pass.b, k, inputs[k]->texture, sampler);
  }
  bindUniformSlot(pass.b, *pass.slot);
  drawFullScreenTriangle(pass.b);
  finishDrawTarget(pass.target);
  return resolveDrawTarget(pass.target);
}

TextureRef* uniformColor(GlBackend& b, NodeParams& p, const ImageDesc& output) {
  if ((p.format & 0xF) < 2)
    for (float& c : p.colour)
      c = std::clamp(c, 0.0f, 1.0f);
  DrawTarget t{};
  if (!initDrawTarget(t, b, output, nullptr, 0))
    return nullptr;
  bindDrawTarget(t);
  glClearColor(p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  finishDrawTarget(t);
  return resolveDrawTarget(t);
}

}  // namespace

float levelScale(uint32_t log2Size) { return std::ldexp(1.0f, int(log2Size) - 8); }

void gradientMapUniform(uint32_t orientation, const ImageDesc& gradient, float position, float g[4]) {
  const uint32_t axis = orientation ? 1 : 0;
  const float p[2] = {1.0f / float(1u << gradient.log2Width), 1.0f / float(1u << gradient.log2Height)};
  g[axis] = 1 - p[axis];
  g[1 - axis] = 0;
  g[axis + 2] = p[axis] * 0.5f;
  g[3 - axis] = (1 - p[1 - axis]) * position + p[1 - axis] * 0.5f;
}

void channelSelector(uint32_t mask, float out[4]) {
  out[0] = out[1] = out[2] = 0;
  out[3] = 1;
  if (mask == 1 || mask == 2 || mask == 4 || mask == 8) {
    out[highestBit(mask)] = 1;
    out[3] = 0;
  }
}

LevelsUniforms levelsUniforms(const NodeParams& p, bool floatOutput) {
  LevelsUniforms u{};
  for (int c = 0; c < 4; ++c) {
    const float il = clampUnless(p.values[0][c], floatOutput), ih = clampUnless(p.values[1][c], floatOutput);
    const float mid = std::clamp(p.values[2][c], 0.0f, 1.0f);
    u.il[c] = il;
    const float x = (mid - 0.5f) * 16.0f;
    u.im[c] = mid < 0.5f ? 1.0f / (1.0f - x) : x + 1.0f;
    u.ir[c] = ih == il ? 10000.0f : 1.0f / (ih - il);
    u.ol[c] = clampUnless(p.values[3][c], floatOutput);
    u.oh[c] = clampUnless(p.values[4][c], floatOutput);
  }
  if (p.switches[0]) {
    u.range[0] = 0;
    u.range[1] = 1;
  } else {
    u.range[0] = -std::numeric_limits<float>::infinity();
    u.range[1] = std::numeric_limits<float>::infinity();
  }
  return u;
}

TextureRef* renderNode(GlBackend& b, NodeParams& p, TextureRef* const* inputs, const ImageDesc& output) {
  const bool floatOutput = output.format & 0x10;
  switch (p.kind) {
  case 2:
  case 3:
    return renderBlend(b, p.blend, inputs, output);
  case 4:
  case 5:
    return renderTransform2D(b, p, inputs[0], output);
  case 42:
  case 43:
    return renderDistance(b, p, inputs, output);
  case 12:
  case 13:
    return uniformColor(b, p, output);
  case 30:
  case 31: {
    Pass pass{b, 31, nullptr};
    if (!beginPass(pass, p, inputs, 1, output))
      return nullptr;
    const LevelsUniforms u = levelsUniforms(p, floatOutput);
    pass.member(1, u.il, 16);
    pass.member(2, u.im, 16);
    pass.member(3, u.ir, 16);
    pass.member(4, u.ol, 16);
    pass.member(5, u.oh, 16);
    pass.member(6, u.range, 8);
    return endPass(pass, inputs, 1, nullptr);
  }
  case 29: {
    Pass pass{b, 30, nullptr};
    if (!beginPass(pass, p, inputs, 1, output))
      return nullptr;
    const float hsls[4] = {p.values[0][0] * 12 - 6, p.values[0][1] * 2 - 1, p.values[0][2] * 2 - 1, 0};
    pass.member(1, hsls, 16);
    return endPass(pass, inputs, 1, nullptr);
  }
  case 6: {
    Pass pass{b, 29, nullptr};
    if (!beginPass(pass, p, inputs, 1, output))
      return nullptr;
    float f[4];
    for (int c = 0; c < 4; ++c)
      f[c] = clampUnless(p.colour[c], floatOutput);
    const float m = p.switches[0] ? clampUnless(p.values[0][0], floatOutput) : 0.0f;
    const float on = p.switches[0] ? 1.0f : 0.0f;
    pass.member(1, f, 16);
    pass.member(2, &m, 4);
    pass.member(3, &on, 4);
    return endPass(pass, inputs, 1, nullptr);
  }
  case 7: {
    Pass pass{b, 15, nullptr};
    TextureRef* pair[2] = {inputs[0], inputs[1] ? inputs[1] : inputs[0]};
    if (!beginPass(pass, p, pair, 2, output))
      return nullptr;
    float mux[2][16] = {};
    for (uint32_t d = 0; d < 4; ++d) {
      const uint32_t v = p.switches[d];
      // Row v, column d of a column-major GLSL matrix read as `vector * matrix`.
      mux[v < 4 ? 0 : 1][4 * d + (v & 3)] = 1;
    }
    pass.member(2, mux[0], 64);
    pass.member(3, mux[1], 64);
    return endPass(pass, pair, 2, nullptr);
  }
  case 14:
  case 15:
  case 24:
  case 25: {
    const bool offset = p.kind <= 15;
    Pass pass{b, offset ? 39u : 17u, nullptr};
    if (!beginPass(pass, p, inputs, 2, output))
      return nullptr;
    const ImageDesc& in1 = inputs[1]->texture->desc;
    const float intensity = p.values[0][0];
    if (offset) {
      const float d[2] = {1.0f / float(1u << in1.log2Width), 1.0f / float(1u << in1.log2Height)};
      const float a[2] = {intensity * p.scale[0] * levelScale(in1.log2Width), intensity * p.scale[1] * levelScale(in1.log2Height)};
      pass.member(2, a, 8);
      pass.member(3, d, 8);
    } else {
      const float t = p.values[0][1] * 6.2831855f;
      const float a[2] = {std::cos(t) * intensity * p.scale[0] / 256.0f, std::sin(t) * intensity * p.scale[1] / 256.0f};
      pass.member(2, a, 8);
      pass.member(3, &p.values[0][2], 4);
    }
    const uint8_t wraps[2] = {uint8_t(p.tiling & 3), uint8_t(p.tiling & 3)};
    const uint8_t filters[2] = {uint8_t(p.switches[0] ? 0x00 : 0x11), 0x11};
    return endPass(pass, inputs, 2, wraps, filters);
  }
  case 18:
  case 19: {
    Pass pass{b, 32, nullptr};
    if (!beginPass(pass, p, inputs, 2, output))
      return nullptr;
    const ImageDesc& in1 = inputs[1]->texture->desc;
    const float w1 = float(1u << in1.log2Width), h1 = float(1u << in1.log2Height);
    const float t = p.values[0][1] * 6.2831855f, intensity = p.values[0][0];
    const float a[2] = {intensity * p.scale[0] * w1 / 256.0f, intensity * p.scale[1] * h1 / 256.0f};
    const float d[2] = {1.0f / w1, 1.0f / h1};
    const float direction[2] = {std::cos(t), std::sin(t)};
    pass.member(2, a, 8);
    pass.member(3, d, 8);
    pass.member(4, direction, 8);
    const uint8_t wraps[2] = {uint8_t(p.tiling & 3), uint8_t(p.tiling & 3)};
    return endPass(pass, inputs, 2, wraps);
  }
  case 16:
  case 17: {
    Pass pass{b, 26, nullptr};
    if (!beginPass(pass, p, inputs, 2, output))
      return nullptr;
    const ImageDesc& in1 = inputs[1]->texture->desc;
    const float t = p.values[0][1] * 6.2831855f, intensity = p.values[0][0];
    const float d[2] = {1.0f / float(1u << in1.log2Width), 1.0f / float(1u << in1.log2Height)};
    const float a[2] = {levelScale(in1.log2Width) * p.scale[0] * std::cos(t) * intensity,
                        levelScale(in1.log2Height) * p.scale[1] * std::sin(t) * intensity};
    const float shadow[4] = {1 - p.values[2][0], 1 - p.values[2][1], 1 - p.values[2][2], 0};
    pass.member(2, a, 8);
    pass.member(3, d, 8);
    pass.member(4, shadow, 16);
    pass.member(5, p.values[1], 16);
    const uint8_t wraps[2] = {uint8_t(p.tiling & 3), uint8_t(p.tiling & 3)};
    return endPass(pass, inputs, 2, wraps);
  }
  case 26:
  case 27: {
    Pass pass{b, 34, nullptr};
    if (!beginPass(pass, p, inputs, 1, output))
      return nullptr;
    const ImageDesc& in0 = inputs[0]->texture->desc;
    const float a[2] = {p.values[0][0] * p.scale[0], p.values[0][0] * p.scale[1]};
    const float d[2] = {1.0f / float(1u << in0.log2Width), 1.0f / float(1u << in0.log2Height)};
    const float pt = p.switches[0] ? 1.0f : 0.0f;
    pass.member(1, a, 8);
    pass.member(2, d, 8);
    pass.member(3, &pt, 4);
    const uint8_t wraps[1] = {uint8_t(p.tiling & 3)};
    return endPass(pass, inputs, 1, wraps);
  }
  case 38:
  case 39: {
    Pass pass{b, 25, nullptr};
    if (!beginPass(pass, p, inputs, 2, output))
      return nullptr;
    float g[4];
    gradientMapUniform(p.switches[0], inputs[1]->texture->desc, p.values[0][0], g);
    pass.member(2, g, 16);
    const uint8_t wraps[2] = {0, uint8_t(p.tiling ? (p.switches[0] ? 2 : 1) : 0)};
    return endPass(pass, inputs, 2, wraps);
  }
  case 37: {
    Pass pass{b, 33, nullptr};
    if (!beginPass(pass, p, inputs, 1, output))
      return nullptr;
    const ImageDesc& in = inputs[0]->texture->desc;
    const float w0 = float(1u << in.log2Width), h0 = float(1u << in.log2Height);
    const float intensity = p.values[0][0];
    float a[2] = {intensity * p.scale[0] * levelScale(in.log2Width), intensity * p.scale[1] * levelScale(in.log2Height)};
    if (p.switches[0] && p.switches[1])
      a[1] = -a[1];
    const float d[2] = {1.0f / w0, 1.0f / h0};
    const float alpha = p.switches[2] ? 1.0f : 0.0f;
    pass.member(1, a, 8);
    pass.member(2, d, 8);
    pass.member(3, &alpha, 4);
    const uint8_t wraps[1] = {static_cast<uint8_t>(p.tiling & 3)};
    return endPass(pass, inputs, 1, wraps);
  }
  default:
    return nullptr;
  }
}

}  // namespace mattra
