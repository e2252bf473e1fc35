#include "mattraengine/nodes/Distance.h"

#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"
#include "mattraengine/nodes/Renderers.h"

#include <GL/glew.h>

#include <algorithm>

namespace mattra {
namespace {

struct Shared {
  float pxsizetile[4];
  float mode;
};

TextureRef* seedTexture(GlBackend& b, const ImageDesc& output, TextureRef* const* exclude, uint32_t count,
                        DrawTarget& t) {
  ImageDesc d = output;
  d.format = 10;
  d.storage = 3;
  d.mipCount = 1;
  if (!initDrawTarget(t, b, d, exclude, count))
    return nullptr;
  return t.ref;
}

void common(GlBackend& b, ProgramSlot& slot, uint32_t program, uint32_t pxMember, uint32_t modeMember,
            const Shared& s) {
  writeMember(b, slot, program, pxMember, s.pxsizetile, 16);
  writeMember(b, slot, program, modeMember, &s.mode, 4);
}

}  // namespace

uint32_t propagationPasses(uint32_t w, uint32_t h) {
  const uint32_t m = std::max(w, h);
  return m - std::min<uint32_t>(m, 2);
}

TextureRef* renderDistance(GlBackend& b, const NodeParams& p, TextureRef* const* inputs, const ImageDesc& output) {
  const DistanceParams& dp = p.distance;
  TextureRef* source = inputs[0];
  TextureRef* values = dp.hasSource ? inputs[1] : nullptr;
  if (!source || (dp.hasSource && !values))
    return nullptr;
  const float sx = p.scale[0] == 0.0f ? 0.0001f : p.scale[0], sy = p.scale[1] == 0.0f ? 0.0001f : p.scale[1];
  const Shared shared{{256.0f / sx, 256.0f / sy, (p.tiling & 1) ? 0.5f : 0.0f, (p.tiling & 2) ? 0.5f : 0.0f},
                      float(dp.mode)};
  const uint8_t wrap = static_cast<uint8_t>(p.tiling & 3);
  float step = 0.25f;

  // Seed pass.
  ProgramSlot* seed = getBuiltinProgram(b, 0, 21);
  ProgramSlot* propagate = getBuiltinProgram(b, 0, 18);
  ProgramSlot* final = getBuiltinProgram(b, 0, dp.hasSource ? 20 : 19);
  if (!seed || !propagate || !final)
    return nullptr;
  DrawTarget t{};
  TextureRef* seeds = seedTexture(b, output, &source, 1, t);
  if (!seeds)
    return nullptr;
  bindDrawTarget(t);
  useProgram(b, seed->program);
  glUniform1i(programInfo(21).samplers[0], 0);
  float selector[4];
  channelSelector(source->mask, selector);
  writeMember(b, *seed, 21, 0, selector, 16);
  common(b, *seed, 21, 1, 2, shared);
  bindTextureUnit(b, 0, source->texture, SamplerState{3, 0x11, 2, 0, {}});
  bindUniformSlot(b, *seed);
  drawFullScreenTriangle(b);
  finishDrawTarget(t);
  seeds = resolveDrawTarget(t);

  // Propagation passes with halving steps.
  const uint32_t passes = propagationPasses(output.log2Width, output.log2Height);
  for (uint32_t i = 0; i < passes && seeds; ++i) {
    DrawTarget next{};
    if (!seedTexture(b, output, &seeds, 1, next))
      break;
    bindDrawTarget(next);
    useProgram(b, propagate->program);
    glUniform1i(programInfo(18).samplers[0], 0);
    const float uvstep[2] = {step, step};
    writeMember(b, *propagate, 18, 0, uvstep, 8);
    common(b, *propagate, 18, 1, 2, shared);
    bindTextureUnit(b, 0, seeds->texture, SamplerState{wrap, 0x00, 2, 0, {}});
    bindUniformSlot(b, *propagate);
    drawFullScreenTriangle(b);
    finishDrawTarget(next);
    TextureRef* resolved = resolveDrawTarget(next);
    releaseTextureRef(b, seeds);
    seeds = resolved;
    step *= 0.5f;
  }
  if (!seeds)
    return nullptr;

  // Final pass.
  const uint32_t program = dp.hasSource ? 20 : 19;
  TextureRef* exclude[2] = {seeds, values};
  DrawTarget out{};
  TextureRef* result = nullptr;
  if (initDrawTarget(out, b, output, exclude, values ? 2 : 1)) {
    if (p.hasRegion())
      std::copy(p.region, p.region + 4, out.scissor);
    bindDrawTarget(out);
    useProgram(b, final->program);
    glUniform1i(programInfo(program).samplers[0], 0);
    const float uvstep[2] = {step, step};
    const float disttr[2] = {-1.0f / (dp.distance == 0.0f ? 0.0001f : dp.distance), 1.0f};
    if (dp.hasSource) {
      glUniform1i(programInfo(program).samplers[1], 1);
      float valueSelector[4];
      channelSelector(values->mask, valueSelector);
      const float mask[4] = {dp.mask && p.kind == 42 ? 1.0f : 0.0f, 0, 0, dp.mask && p.kind == 43 ? 1.0f : 0.0f};
      writeMember(b, *final, 20, 0, valueSelector, 16);
      writeMember(b, *final, 20, 1, uvstep, 8);
      writeMember(b, *final, 20, 2, disttr, 8);
      common(b, *final, 20, 3, 5, shared);
      writeMember(b, *final, 20, 4, mask, 16);
    } else {
      writeMember(b, *final, 19, 0, uvstep, 8);
      writeMember(b, *final, 19, 1, disttr, 8);
      common(b, *final, 19, 2, 3, shared);
    }
    bindTextureUnit(b, 0, seeds->texture, SamplerState{wrap, 0x00, 2, 0, {}});
    if (dp.hasSource)
      bindTextureUnit(b, 1, values->texture, SamplerState{0, 0x00, 2, 0, {}});
    bindUniformSlot(b, *final);
    drawFullScreenTriangle(b);
    finishDrawTarget(out);
    result = resolveDrawTarget(out);
  }
  releaseTextureRef(b, seeds);
  return result;
}

}  // namespace mattra
