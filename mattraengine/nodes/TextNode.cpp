#include "mattraengine/nodes/TextNode.h"

#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"
#include "mattraengine/nodes/RendererHelpers.h"
#include "mattraengine/text/TextLayout.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace mattra {
namespace {

constexpr int64_t kMaxWrapCopies = 64;

uint32_t ceilLog2(int32_t v) {
  uint32_t n = 0;
  while ((int64_t(1) << n) < v)
    ++n;
  return n;
}

// One axis of the text's box: wrapped into [0, size) or cut to it. Tells where
// the coverage image starts, how far it reaches and how many copies shifted
// by the size the text needs to cover the wrap.
struct AxisCover {
  int32_t start = 0, extent = 0;
  int64_t copies = 1;
};

AxisCover coverAxis(int32_t low, int32_t high, float& origin, int32_t size, bool wrap) {
  AxisCover c;
  if (wrap) {
    const int64_t shift = int64_t(std::floor(double(low) / size)) * size;
    low = static_cast<int32_t>(low - shift);
    high = static_cast<int32_t>(std::clamp<int64_t>(int64_t(high) - shift, low, INT32_MAX));
    origin -= float(shift);
  } else {
    low = std::clamp(low, 0, size);
    high = std::clamp(high, 0, size);
  }
  if (high <= size) {
    c.start = low;
    c.extent = high - low;
    origin -= float(low);
  } else {
    c.extent = size;
    c.copies = (int64_t(high) + size - 1) / size;
  }
  return c;
}

struct Coverage {
  TextureRef* texture = nullptr;
  int32_t startX = 0, startY = 0;
};

Coverage rasteriseCoverage(Handle& h, GlBackend& b, FontFace& face, const NodeParams& p, const ImageDesc& output) {
  const TextParams& t = p.text;
  const int32_t width = 1 << output.log2Width, height = 1 << output.log2Height;
  const TextNodePlacement place = textNodePlacement(t, float(width), float(height));
  TextLayout layout{t.size, t.alignment, place.matrix[0], place.matrix[1], place.matrix[2], place.matrix[3],
                    place.origin[0], place.origin[1], nullptr, 0, 0, 0};
  const TextBox box = measureText(h.context, face.reader, layout, t.text, static_cast<int32_t>(t.count));
  const AxisCover x = coverAxis(box.x0, box.x1, layout.tx, width, p.tiling & 1);
  const AxisCover y = coverAxis(box.y0, box.y1, layout.ty, height, p.tiling & 2);
  Coverage result;
  if (x.extent <= 0 || y.extent <= 0)
    return result;
  ImageDesc desc{};
  desc.log2Width = static_cast<uint8_t>(ceilLog2(x.extent));
  desc.log2Height = static_cast<uint8_t>(ceilLog2(y.extent));
  desc.textureType = 2;
  desc.format = 1;
  desc.storage = StorageCpu;
  desc.mipCount = 1;
  TextureRef* cpu = acquireTexture(b, desc, 1 | kPrivateRequest);
  if (!cpu || !cpu->texture->cpu) {
    if (cpu)
      releaseTextureRef(b, cpu);
    return result;
  }
  const int32_t coverWidth = 1 << desc.log2Width, coverHeight = 1 << desc.log2Height;
  std::memset(cpu->texture->cpu, 0, size_t(coverWidth) * size_t(coverHeight));
  layout.pixels = cpu->texture->cpu;
  layout.width = coverWidth;
  layout.height = coverHeight;
  layout.stride = coverWidth;
  const float originX = layout.tx, originY = layout.ty;
  int64_t drawn = 0;
  for (int64_t j = 0; j < y.copies && drawn < kMaxWrapCopies; ++j)
    for (int64_t i = 0; i < x.copies && drawn < kMaxWrapCopies; ++i, ++drawn) {
      layout.tx = originX - float(i * width);
      layout.ty = originY - float(j * height);
      drawText(h.context, face.reader, layout, t.text, static_cast<int32_t>(t.count));
    }
  const PixelLayout pixels{desc.log2Width, desc.log2Height, 1, 0, 0, 0};
  result.texture = uploadPixels(b, 0x42, 2, cpu->texture->cpu, pixels, 1);
  releaseTextureRef(b, cpu);
  result.startX = x.start;
  result.startY = y.start;
  return result;
}

}  // namespace

TextNodePlacement textNodePlacement(const TextParams& t, float width, float height) {
  TextNodePlacement place{};
  place.origin[0] = (t.position[0] + 0.5f) * width;
  place.origin[1] = (t.position[1] + 0.5f) * height;
  const float m00 = t.m[0], m01 = t.m[1], m10 = t.m[2], m11 = t.m[3];
  const float det = m00 * m11 - m01 * m10;
  if (det == 0 || !std::isfinite(det)) {
    place.matrix[0] = width;
    place.matrix[3] = height;
  } else {
    place.matrix[0] = m11 / det * width;
    place.matrix[1] = -m01 / det * height;
    place.matrix[2] = -m10 / det * width;
    place.matrix[3] = m00 / det * height;
  }
  return place;
}

TextureRef* renderTextNode(Handle& h, GlBackend& b, const NodeParams& p, TextureRef* background,
                           const ImageDesc& output) {
  const TextParams& t = p.text;
  FontFace* face = nullptr;
  if (t.fontId && t.text && t.count) {
    // Faces are added under the command mutex; once found a face stays.
    std::lock_guard lock(h.commandMutex);
    face = acquireFontFace(h.fonts, h.context, t.fontBytes, t.fontLength, false, t.fontId, t.faceIndex);
  }
  Coverage coverage;
  if (face)
    coverage = rasteriseCoverage(h, b, *face, p, output);
  const bool hasInput = t.backgroundInput && background;
  TextureRef* exclusions[2] = {};
  uint32_t excluded = 0;
  if (hasInput)
    exclusions[excluded++] = background;
  if (coverage.texture)
    exclusions[excluded++] = coverage.texture;
  DrawTarget target{};
  TextureRef* result = nullptr;
  if (initDrawTarget(target, b, output, exclusions, excluded)) {
    if (p.hasRegion())
      std::memcpy(target.scissor, p.region, sizeof(p.region));
    const InputBinding input = prepareInputBinding(background, 0);
    if (!coverage.texture) {
      if (hasInput) {
        drawTransformedInput(b, target, input, nullptr);
      } else {
        bindDrawTarget(target);
        glClearColor(t.background[0], t.background[1], t.background[2], t.background[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        finishDrawTarget(target);
      }
    } else if (ProgramSlot* slot = getBuiltinProgram(b, 0, hasInput ? 35 : 36)) {
      const uint32_t program = hasInput ? 35 : 36;
      const ImageDesc& cover = coverage.texture->texture->desc;
      const float roi[4] = {-float(coverage.startX) / float(1 << output.log2Width),
                            -float(coverage.startY) / float(1 << output.log2Height),
                            std::ldexp(1.0f, int(output.log2Width) - int(cover.log2Width)),
                            std::ldexp(1.0f, int(output.log2Height) - int(cover.log2Height))};
      bindDrawTarget(target);
      useProgram(b, slot->program);
      const ProgramInfo& info = programInfo(program);
      uint32_t unit = 0;
      if (hasInput) {
        glUniform1i(info.samplers[0], 0);
        writeMember(b, *slot, program, 0, input.selector, 16);
        bindTextureUnit(b, unit++, background->texture, input.sampler);
      } else {
        writeMember(b, *slot, program, 0, t.background, 16);
      }
      glUniform1i(info.samplers[hasInput ? 1 : 0], GLint(unit));
      writeMember(b, *slot, program, 1, t.colour, 16);
      writeMember(b, *slot, program, 2, roi, 16);
      // Clamped to a zero border: ink at the coverage image's edge is not
      // smeared over the rest of the output.
      bindTextureUnit(b, unit, coverage.texture->texture, SamplerState{4, 0x00, 2, 0, {0, 0, 0, 0}});
      bindUniformSlot(b, *slot);
      drawFullScreenTriangle(b);
      finishDrawTarget(target);
    }
    result = resolveDrawTarget(target);
  }
  if (coverage.texture)
    releaseTextureRef(b, coverage.texture);
  return result;
}

}  // namespace mattra
