#include "mattraengine/nodes/Transform.h"

#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"
#include "mattraengine/nodes/Renderers.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mattra {

bool isExactTransform(const TransformParams& t) {
  if (t.offset[0] != 0.0f || t.offset[1] != 0.0f)
    return false;
  const bool straight = std::fabs(t.m[0]) == 1.0f && t.m[1] == 0.0f && t.m[2] == 0.0f && std::fabs(t.m[3]) == 1.0f;
  const bool quarter = t.m[0] == 0.0f && std::fabs(t.m[1]) == 1.0f && std::fabs(t.m[2]) == 1.0f && t.m[3] == 0.0f;
  return straight || quarter;
}

uint32_t prefilterLevel(const TransformParams& t, int iw, int ih, int ow, int oh) {
  if (t.explicitLevel)
    return t.level;
  const double l = std::pow(t.m[0] * std::ldexp(1.0, iw - ow), 2) + std::pow(t.m[2] * std::ldexp(1.0, iw - oh), 2);
  const double h = std::pow(t.m[1] * std::ldexp(1.0, ih - ow), 2) + std::pow(t.m[3] * std::ldexp(1.0, ih - oh), 2);
  const double b = std::max(l, h);
  if (!(b > 0))
    return 0;
  const double u = std::floor(std::log(b) * 738.65985 + 0.5);
  return u >= 512 ? static_cast<uint32_t>((u + 512) / 1024) : 0;
}

TextureRef* resampleStepwise(GlBackend& b, const ImageDesc& target, TextureRef* input, uint8_t wrap) {
  TextureRef* current = input;
  int w = current->texture->desc.log2Width, h = current->texture->desc.log2Height;
  const int steps = std::max(std::abs(int(target.log2Width) - w), std::abs(int(target.log2Height) - h));
  for (int step = 0; step < steps; ++step) {
    w += w < target.log2Width ? 1 : w > target.log2Width ? -1 : 0;
    h += h < target.log2Height ? 1 : h > target.log2Height ? -1 : 0;
    ImageDesc d = current->texture->desc;
    d.log2Width = static_cast<uint8_t>(w);
    d.log2Height = static_cast<uint8_t>(h);
    d.storage = static_cast<uint8_t>(0x43 | (step + 1 == steps ? (target.storage & StorageMipChain) : 0));
    d.mipCount = (d.storage & StorageMipChain) ? 0 : 1;
    DrawTarget t{};
    if (!initDrawTarget(t, b, d, &current, 1))
      break;
    const SamplerState sampler{wrap, 0x11, 2, 0, {0, 0, 0, 0}};
    drawCopyPass(b, t, current->texture, current->mask, nullptr, &sampler);
    TextureRef* copy = resolveDrawTarget(t);
    if (current != input)
      releaseTextureRef(b, current);
    current = copy;
  }
  return current;
}

TextureRef* renderTransform2D(GlBackend& b, const NodeParams& p, TextureRef* input, const ImageDesc& output) {
  if (!input)
    return nullptr;
  const TransformParams& t = p.transform;
  const bool exact = isExactTransform(t);
  const ImageDesc& in = input->texture->desc;
  ImageDesc target = in;
  bool unchanged = true;
  if (!t.explicitLevel && exact && t.keepSize) {
    int tw = output.log2Width, th = output.log2Height;
    if (t.m[0] == 0.0f)
      std::swap(tw, th);
    target.log2Width = static_cast<uint8_t>(tw == in.log2Width ? tw : in.log2Width + (tw > in.log2Width ? 1 : -1));
    target.log2Height = static_cast<uint8_t>(th == in.log2Height ? th : in.log2Height + (th > in.log2Height ? 1 : -1));
  } else {
    const uint32_t o = prefilterLevel(t, in.log2Width, in.log2Height, output.log2Width, output.log2Height);
    target.log2Width = static_cast<uint8_t>(in.log2Width - std::min<uint32_t>(o, in.log2Width));
    target.log2Height = static_cast<uint8_t>(in.log2Height - std::min<uint32_t>(o, in.log2Height));
  }
  unchanged = target.log2Width == in.log2Width && target.log2Height == in.log2Height;
  TextureRef* sampled = unchanged ? input : resampleStepwise(b, target, input, uint8_t(p.tiling & 3));

  ProgramSlot* slot = getBuiltinProgram(b, 0, 37);
  DrawTarget d{};
  TextureRef* result = nullptr;
  if (slot && initDrawTarget(d, b, output, &sampled, 1)) {
    if (p.hasRegion())
      std::memcpy(d.scissor, p.region, sizeof(p.region));
    bindDrawTarget(d);
    useProgram(b, slot->program);
    glUniform1i(programInfo(37).samplers[0], 0);
    float selector[4];
    channelSelector(sampled->mask, selector);
    writeMember(b, *slot, 37, 0, selector, 16);
    const float sw = float(1u << sampled->texture->desc.log2Width), sh = float(1u << sampled->texture->desc.log2Height);
    const float s[4] = {sw, sh, 1.0f / sw, 1.0f / sh};
    writeMember(b, *slot, 37, 1, s, 16);
    const float matrix[12] = {t.m[0], t.m[1], 0, 0, t.m[2], t.m[3], 0, 0,
                              0.5f - (t.m[0] + t.m[2]) * 0.5f + t.offset[0],
                              0.5f - (t.m[1] + t.m[3]) * 0.5f + t.offset[1], 1, 0};
    writeMember(b, *slot, 37, 2, matrix, 44);
    SamplerState sampler{static_cast<uint8_t>((p.tiling & 3) | (exact ? 0 : 4)),
                         static_cast<uint8_t>(!t.keepSize && unchanged ? 0x00 : 0x11), 2, 0, {}};
    std::memcpy(sampler.border, t.border, sizeof(sampler.border));
    bindTextureUnit(b, 0, sampled->texture, sampler);
    bindUniformSlot(b, *slot);
    drawFullScreenTriangle(b);
    finishDrawTarget(d);
    result = resolveDrawTarget(d);
  }
  if (sampled != input)
    releaseTextureRef(b, sampled);
  return result;
}

}  // namespace mattra
