#include "mattraengine/nodes/RendererHelpers.h"

#include "mattraengine/core/Memory.h"
#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/Transfer.h"
#include "mattraengine/nodes/Renderers.h"

#include <GL/glew.h>

#include <cstring>

namespace mattra {

InputBinding prepareInputBinding(TextureRef* input, uint32_t tiling) {
  InputBinding b{};
  b.ref = input;
  channelSelector(input ? input->mask : 15, b.selector);
  b.sampler = SamplerState{uint8_t(tiling & 3), 0x11, 2, 0, {0, 0, 0, 0}};
  return b;
}

void drawTransformedInput(GlBackend& b, DrawTarget& target, const InputBinding& input, const float* transform) {
  ProgramSlot* slot = getBuiltinProgram(b, 0, 1);
  if (!slot || !input.ref)
    return;
  bindDrawTarget(target);
  useProgram(b, slot->program);
  glUniform1i(programInfo(1).samplers[0], 0);
  writeMember(b, *slot, 1, 0, input.selector, 16);
  float columns[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  if (transform)
    for (int c = 0; c < 3; ++c)
      std::memcpy(&columns[4 * c], transform + 3 * c, 12);
  writeMember(b, *slot, 1, 1, columns, 44);
  bindTextureUnit(b, 0, input.ref->texture, input.sampler);
  bindUniformSlot(b, *slot);
  drawFullScreenTriangle(b);
  finishDrawTarget(target);
}

void applyBlendKey(GlBackend& b, uint32_t key) {
  static const GLenum equations[8] = {0, GL_FUNC_ADD, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX, GL_FUNC_ADD,
                                      GL_FUNC_ADD, GL_FUNC_ADD};
  static const GLenum factors[16] = {GL_ONE,       GL_ZERO,          GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                     GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                     GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE, GL_ONE, GL_ONE, GL_ONE,
                                     GL_ONE};
  const uint32_t cached = b.blendKey;
  if (key == cached)
    return;
  auto field = [](uint32_t k, int shift, uint32_t mask) { return (k >> shift) & mask; };
  auto enable = [&] {
    if (!b.state.blendEnabled) {
      glEnable(GL_BLEND);
      b.state.blendEnabled = 1;
    }
  };
  if (field(key, 4, 7) != 0) {
    enable();
    if ((key & 0xFF) != (cached & 0xFF))
      glBlendEquationSeparate(equations[field(key, 0, 7)], equations[field(key, 4, 7)]);
    if ((key & 0xFFFF00) != (cached & 0xFFFF00) || field(cached, 4, 7) == 0)
      glBlendFuncSeparate(factors[field(key, 8, 15)], factors[field(key, 12, 15)], factors[field(key, 16, 15)],
                          factors[field(key, 20, 15)]);
  } else if (field(key, 0, 7) != 0) {
    enable();
    if ((key & 0xFF) != (cached & 0xFF))
      glBlendEquation(equations[field(key, 0, 7)]);
    if ((key & 0xFFF0) != (cached & 0xFFF0))
      glBlendFunc(factors[field(key, 8, 15)], factors[field(key, 12, 15)]);
  } else {
    if (b.state.blendEnabled) {
      glDisable(GL_BLEND);
      b.state.blendEnabled = 0;
    }
    key = cached & 0xFFFFF0;
  }
  b.blendKey = key;
}

bool readNodeToCpuImage(CpuInputImage& image, GlBackend& b, const TextureRef& result) {
  std::memset(&image, 0, sizeof(image));
  const ImageDesc& d = result.texture->desc;
  const uint32_t type = componentType(d.format);
  const uint32_t code = type >= 2 ? 3 : type;
  const uint32_t channels = result.mask == 15 ? 4 : 1;
  const PixelFormat format = static_cast<PixelFormat>(code * 8 + (channels == 4 ? 3 : 0) + 1);
  const uint64_t bytes = levelBytes(format, d.log2Width, d.log2Height);
  auto* pixels = static_cast<uint8_t*>(engineAlloc(b.context, bytes, 16));
  if (!pixels)
    return false;
  const PixelLayout layout{d.log2Width, d.log2Height, format, 0, 0, channels == 4 ? 228u : 0u};
  readbackTexture(b, result.texture, result.mask, pixels, layout, channels == 4 ? 15u : 1u);
  image.pixels = image.position = pixels;
  image.width = 1u << d.log2Width;
  image.height = 1u << d.log2Height;
  image.componentCode = code;
  image.wrapX = image.wrapX2 = image.width - 1;
  image.wrapY = image.wrapY2 = image.height - 1;
  image.log2Width = d.log2Width;
  return true;
}

void freeCpuInputImage(GlBackend& b, CpuInputImage& image) {
  engineFree(b.context, image.pixels);
  std::memset(&image, 0, sizeof(image));
}

}  // namespace mattra
