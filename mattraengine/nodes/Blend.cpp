#include "mattraengine/nodes/Blend.h"

#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"
#include "mattraengine/nodes/Renderers.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mattra {
namespace {

struct ModeRow {
  uint32_t program;
  float flags1[4];
  uint32_t flags1Count;
};

const ModeRow kModes[12] = {
    {7, {1, 0, 0, 0}, 4},  {7, {1, 1, 0, 0}, 4},  {7, {-1, 1, 0, 0}, 4}, {7, {0, 0, 1, 0}, 4},
    {7, {2, 1, 0, -1}, 4}, {8, {1, 0, 0, 0}, 1},  {8, {-1, 0, 0, 0}, 1}, {6, {0, 0, 0, 0}, 1},
    {9, {}, 0},            {10, {}, 0},           {7, {1, 1, -1, 0}, 4}, {11, {}, 0},
};

void bindSampled(GlBackend& b, uint32_t program, ProgramSlot& slot, TextureRef* const* textures, uint32_t count,
                 uint32_t nearestFrom = 99) {
  for (uint32_t k = 0; k < count; ++k) {
    glUniform1i(programInfo(program).samplers[k], GLint(k));
    float selector[4];
    channelSelector(textures[k]->mask, selector);
    writeMember(b, slot, program, k, selector, 16);
  }
  (void)nearestFrom;
}

void bindTextures(GlBackend& b, TextureRef* const* textures, uint32_t count, uint32_t nearestUnit = 99) {
  for (uint32_t k = 0; k < count; ++k) {
    const SamplerState sampler{0, uint8_t(k == nearestUnit ? 0x00 : 0x11), 2, 0, {0, 0, 0, 0}};
    bindTextureUnit(b, k, textures[k]->texture, sampler);
  }
}

TextureRef* maskPass(GlBackend& b, const BlendParams& p, TextureRef* maskInput, const ImageDesc& output) {
  ImageDesc desc = output;
  desc.format = makeFormat(1, componentType(output.format));
  DrawTarget t{};
  if (!initDrawTarget(t, b, desc, maskInput ? &maskInput : nullptr, maskInput ? 1 : 0))
    return nullptr;
  const uint32_t program = maskInput ? 2 : 3;
  ProgramSlot* slot = getBuiltinProgram(b, 0, program);
  if (!slot)
    return resolveDrawTarget(t);
  bindDrawTarget(t);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  if (p.regionMode == 4) {
    const uint32_t sw = 15 - output.log2Width, sh = 15 - output.log2Height;
    t.scissor[0] = int32_t(p.rectangle[0] >> sw);
    t.scissor[1] = int32_t(p.rectangle[1] >> sh);
    t.scissor[2] = int32_t(p.rectangle[2] >> sw);
    t.scissor[3] = int32_t(p.rectangle[3] >> sh);
    bindDrawTarget(t);
  }
  useProgram(b, slot->program);
  if (maskInput) {
    bindSampled(b, program, *slot, &maskInput, 1);
    bindTextures(b, &maskInput, 1);
  } else {
    const float white[4] = {1, 1, 1, 1};
    writeMember(b, *slot, program, 0, white, 16);
  }
  bindUniformSlot(b, *slot);
  drawFullScreenTriangle(b);
  t.scissor[3] = 0;
  finishDrawTarget(t);
  return resolveDrawTarget(t);
}

}  // namespace

float clampOpacity(float opacity) {
  if (!(opacity > 0.0f))
    return 0.0f;
  return std::min(opacity, 1.0f);
}

TextureRef* renderBlend(GlBackend& b, const BlendParams& p, TextureRef* const* inputs, const ImageDesc& output) {
  if (!inputs[0] || !inputs[1] || p.mode > 11)
    return nullptr;
  const bool four = p.kind & 1;
  const bool hasMaskInput = (p.flags & 0x10) && inputs[2];
  const uint32_t alphaMode = p.flags & 0x60;
  const bool separateAlpha = four && p.mode != 7 && alphaMode == 0x40;
  const bool skipMain = separateAlpha && p.mode == 0;
  const bool forceProgram6 = !separateAlpha && p.mode == 0 && alphaMode == 0x60;
  const float opacity = clampOpacity(p.opacity);

  TextureRef* sampled[4] = {inputs[0], inputs[1], hasMaskInput ? inputs[2] : inputs[1], nullptr};
  bool hasMask = hasMaskInput;
  TextureRef* mask = nullptr;
  if (p.regionMode != 0) {
    mask = maskPass(b, p, hasMaskInput ? inputs[2] : nullptr, output);
    if (mask) {
      sampled[2] = mask;
      hasMask = true;
    }
  }

  TextureRef* main = nullptr;
  if (!skipMain) {
    const ModeRow& row = kModes[p.mode];
    const uint32_t modeProgram = forceProgram6 ? 6 : row.program;
    // Without a mask the pass reads two textures: its variant never samples in2.
    const uint32_t program = hasMask ? modeProgram : kUnmaskedBlendPrograms + (modeProgram - 6);
    ProgramSlot* slot = getBuiltinProgram(b, 0, program);
    DrawTarget t{};
    if (slot && initDrawTarget(t, b, output, sampled, 3)) {
      bindDrawTarget(t);
      useProgram(b, slot->program);
      bindSampled(b, program, *slot, sampled, 3);
      const float flags0[4] = {separateAlpha ? 1.0f : opacity, hasMask && !separateAlpha ? 1.0f : 0.0f,
                               four && alphaMode == 0 ? 1.0f : 0.0f, four ? float(p.flags & 1) : 0.0f};
      writeMember(b, *slot, program, 3, flags0, 16);
      if (row.flags1Count) {
        float flags1[4];
        std::memcpy(flags1, row.flags1, sizeof(flags1));
        if (forceProgram6)
          flags1[0] = 1;
        writeMember(b, *slot, program, 4, flags1, 16);
      }
      bindTextures(b, sampled, hasMask ? 3 : 2);
      bindUniformSlot(b, *slot);
      drawFullScreenTriangle(b);
      finishDrawTarget(t);
      main = resolveDrawTarget(t);
    }
  }

  TextureRef* result = main;
  if (separateAlpha) {
    sampled[3] = main ? main : inputs[1];
    ProgramSlot* slot = getBuiltinProgram(b, 0, 12);
    DrawTarget t{};
    result = nullptr;
    if (slot && initDrawTarget(t, b, output, sampled, 4)) {
      bindDrawTarget(t);
      useProgram(b, slot->program);
      bindSampled(b, 12, *slot, sampled, 4);
      const float flags0[4] = {opacity, hasMask ? 1.0f : 0.0f, 0, 0};
      writeMember(b, *slot, 12, 4, flags0, 16);
      bindTextures(b, sampled, 4, 3);
      bindUniformSlot(b, *slot);
      drawFullScreenTriangle(b);
      finishDrawTarget(t);
      result = resolveDrawTarget(t);
    }
    if (main)
      releaseTextureRef(b, main);
  }
  if (mask)
    releaseTextureRef(b, mask);
  return result;
}

}  // namespace mattra
