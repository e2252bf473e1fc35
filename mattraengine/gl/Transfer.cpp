#include "mattraengine/gl/Transfer.h"

#include "mattraengine/api/Context.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/gl/BlockCompression.h"
#include "mattraengine/gl/PixelConvert.h"
#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/TexturePool.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mattra {

ImageDesc drawableDesc(const GlBackend& b, const ImageDesc& asked) {
  ImageDesc d = asked;
  d.storage = static_cast<uint8_t>(asked.storage | StorageDrawable);
  if (chooseSupportedFormat(d, b.formatCaps))
    d.storage &= static_cast<uint8_t>(~StorageCpu);
  else
    d.storage &= static_cast<uint8_t>(~(StorageCpu | StorageCapsGl));
  d.format = chooseSupportedFormat(d, b.formatCaps);
  return d;
}

bool initDrawTarget(DrawTarget& t, GlBackend& b, const ImageDesc& asked, TextureRef* const* exclusions,
                    uint32_t exclusionCount) {
  const ImageDesc d = drawableDesc(b, asked);
  std::memset(&t, 0, sizeof(t));
  t.backend = &b;
  t.desc = asked;
  if (d.format == 0)
    return false;
  TextureRef* ref = acquireTexture(b, d, static_cast<uint8_t>(channelCount(asked.format)), exclusions, exclusionCount);
  if (!ref)
    return false;
  t.texture = ref->texture;
  t.ref = ref;
  t.writeMask = ref->mask;
  return true;
}

void drawCopyPass(GlBackend& b, DrawTarget& t, PoolTexture* source, uint32_t sourceMask, const float* transform,
                  const SamplerState* sampler) {
  const bool channels = sourceMask != t.writeMask || transform;
  const uint32_t number = channels ? 1 : 0;
  ProgramSlot* slot = getBuiltinProgram(b, 0, number);
  if (!slot)
    return;
  bindDrawTarget(t);
  useProgram(b, slot->program);
  glUniform1i(programInfo(number).samplers[0], 0);
  if (channels) {
    float m[4] = {0, 0, 0, 0};
    if (sourceMask != 15)
      m[highestBit(sourceMask)] = 1;
    else if (t.writeMask == 15)
      m[3] = 1;
    else
      m[0] = m[1] = m[2] = 1.0f / 3.0f;
    writeMember(b, *slot, 1, 0, m, 16);
    float tr[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    if (transform)
      for (int c = 0; c < 3; ++c)
        std::memcpy(&tr[4 * c], transform + 3 * c, 12);
    writeMember(b, *slot, 1, 1, tr, 44);
  }
  static const SamplerState copySampler{0, 0x11, 2, 0, {0, 0, 0, 0}};
  bindTextureUnit(b, 0, source, sampler ? *sampler : copySampler);
  bindUniformSlot(b, *slot);
  drawFullScreenTriangle(b);
  finishDrawTarget(t);
}

void copyChannels(GlBackend& b, PoolTexture* source, uint32_t sourceMask, PoolTexture* destination,
                  uint32_t destinationMask) {
  DrawTarget t{};
  t.backend = &b;
  t.texture = destination;
  t.desc = destination->desc;
  t.writeMask = destinationMask;
  drawCopyPass(b, t, source, sourceMask, nullptr, nullptr);
}

TextureRef* resolveDrawTarget(DrawTarget& t) {
  if (!t.ref)
    return nullptr;
  const uint8_t asked = t.desc.storage;
  if ((t.texture->desc.storage & asked) == asked)
    return t.ref;
  GlBackend& b = *t.backend;
  ImageDesc d = t.texture->desc;
  d.format = static_cast<PixelFormat>((d.format & ~0x10u) | 0x08u);
  if ((1u << channelCount(d.format)) - 1 != t.ref->mask)
    d.format = static_cast<PixelFormat>((d.format & ~6u) | 1u);
  d.storage = static_cast<uint8_t>((asked & ~StorageCapsDraw) | StorageDrawable);
  d.format = chooseSupportedFormat(d, b.formatCaps);
  if (!d.format)
    return t.ref;
  TextureRef* old = t.ref;
  TextureRef* ref = acquireTexture(b, d, static_cast<uint8_t>(maskBits(old->mask)), &old, 1);
  if (!ref)
    return old;
  DrawTarget copy{};
  copy.backend = &b;
  copy.texture = ref->texture;
  copy.ref = ref;
  copy.desc = d;
  copy.writeMask = ref->mask;
  drawCopyPass(b, copy, old->texture, old->mask, nullptr, nullptr);
  releaseTextureRef(b, old);
  t.ref = ref;
  t.texture = ref->texture;
  return ref;
}

TextureRef* copyToNewTexture(GlBackend& b, const ImageDesc& desc, PoolTexture* source, uint32_t sourceMask) {
  DrawTarget t{};
  if (!initDrawTarget(t, b, desc, nullptr, 0))
    return nullptr;
  drawCopyPass(b, t, source, sourceMask, nullptr, nullptr);
  return resolveDrawTarget(t);
}

TextureRef* uploadPixels(GlBackend& b, uint8_t storage, uint8_t textureType, const void* pixels,
                         const PixelLayout& layout, uint32_t mask) {
  ImageDesc d{};
  d.log2Width = layout.log2Width;
  d.log2Height = layout.log2Height;
  d.textureType = textureType;
  d.format = layout.format;
  if ((1u << channelCount(d.format)) - 1 != mask)
    d.format = static_cast<PixelFormat>((d.format & ~6u) | 1u);
  d.storage = static_cast<uint8_t>((storage & ~0x10u) & ~StorageMipChain);
  d.mipCount = 1;
  d.srgb = layout.srgb;
  PixelFormat f = chooseSupportedFormat(d, b.formatCaps);
  if (!f)
    return nullptr;
  d.format = f;
  d.storage |= static_cast<uint8_t>(storage & StorageMipChain);
  if (d.storage & StorageMipChain)
    d.mipCount = 0;
  TextureRef* ref = acquireTexture(b, d, static_cast<uint8_t>(maskBits(mask) | kPrivateRequest));
  if (!ref)
    return nullptr;
  const PixelLayout tight{d.log2Width, d.log2Height, f, d.srgb, 0, defaultChannelOrder(f)};
  const bool direct = f == layout.format && mask == (1u << channelCount(layout.format)) - 1 &&
                      (layout.rowPitch == 0 || layout.rowPitch == std::max<uint64_t>(rowBytes(f, d.log2Width), 4));
  void* converted = nullptr;
  const void* data = pixels;
  if (!direct) {
    converted = engineAlloc(b.context, levelBytes(f, d.log2Width, d.log2Height) + 4, 64);
    if (!converted) {
      releaseTextureRef(b, ref);
      return nullptr;
    }
    convertPixels(converted, tight, (1u << channelCount(f)) - 1, pixels, layout, mask);
    data = converted;
  }
  allocTextureStorage(*ref->texture, data, direct ? &layout : &tight, 0);
  engineFree(b.context, converted);
  return ref;
}

void readbackTexture(GlBackend& b, PoolTexture* texture, uint32_t textureMask, void* destination,
                     const PixelLayout& layout, uint32_t destinationMask) {
  // Reads go through a drawable copy holding exactly the wanted channels.
  TextureRef* copy = nullptr;
  if (!(texture->desc.storage & StorageDrawable) || maskBits(textureMask) != channelCount(texture->desc.format)) {
    ImageDesc d = texture->desc;
    d.storage = 3;
    d.mipCount = 1;
    d.format = maskBits(destinationMask) == 1 ? makeFormat(1, componentType(texture->desc.format))
                                              : makeFormat(4, componentType(texture->desc.format));
    d.format = chooseSupportedFormat(d, b.formatCaps);
    if (d.format && (copy = acquireTexture(b, d, static_cast<uint8_t>(channelCount(d.format) | kPrivateRequest)))) {
      copyChannels(b, texture, textureMask, copy->texture, copy->mask);
      texture = copy->texture;
      textureMask = copy->mask;
    }
  }
  const PixelFormat f = texture->desc.format;
  const PixelLayout native{texture->desc.log2Width, texture->desc.log2Height, f, 0, 0, defaultChannelOrder(f)};
  const bool straight = f == layout.format && layout.rowPitch == rowBytes(f, layout.log2Width) &&
                        destinationMask == (1u << channelCount(f)) - 1;
  void* target = destination;
  if (!straight)
    target = engineAlloc(b.context, levelBytes(f, native.log2Width, native.log2Height) + 4, 64);
  if (target) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->glName, 0);
    const GLenum format = channelCount(f) == 1 ? GL_RED : glPixelFormatOf(f);
    glReadPixels(0, 0, 1 << native.log2Width, 1 << native.log2Height, format, glPixelTypeOf(f), target);
    if (!straight) {
      convertPixels(destination, layout, destinationMask, target, native,
                    channelCount(f) == 4 ? (textureMask == 15 ? 15 : textureMask) : 1);
      engineFree(b.context, target);
    }
  }
  if (copy)
    releaseTextureRef(b, copy);
}

PixelFormat outputFormatOf(uint8_t p) {
  switch (p & 0x5F) {
  case 0x01: return 35;
  case 0x05: return 68;
  case 0x09: return 100;
  case 0x0C: return 1;
  case 0x0D: return 132;
  case 0x10: case 0x14: case 0x18: return 12;
  case 0x11: return 164;
  case 0x15: return 194;
  case 0x19: return 193;
  case 0x1C: return 9;
  case 0x40: case 0x44: case 0x48: return 28;
  case 0x4C: return 25;
  case 0x50: case 0x54: case 0x58: return 20;
  case 0x5C: return 17;
  default: return 4;
  }
}

namespace {

// A block-compressed output: the result read back as RGBA8, halved on the CPU
// for each further level, encoded level by level and uploaded as a new texture
// that belongs to the host.
uint32_t prepareBlockOutput(GlBackend& b, TextureRef* result, PixelFormat format, bool srgb, uint32_t levels,
                            MattraTextureOutput& out, bool& handedOver) {
  const ImageDesc& d = result->texture->desc;
  const uint32_t full = std::max(d.log2Width, d.log2Height) + 1u;
  levels = levels == 0 || levels > full ? full : levels;
  const uint64_t pixels = uint64_t(4) << (d.log2Width + d.log2Height);
  auto* rgba = static_cast<uint8_t*>(engineAlloc(b.context, pixels, 64));
  auto* half = static_cast<uint8_t*>(engineAlloc(b.context, pixels / 4 + 16, 64));
  auto* blocks = static_cast<uint8_t*>(engineAlloc(b.context, levelBytes(format, d.log2Width, d.log2Height) + 16, 64));
  uint32_t status = 35;
  if (rgba && half && blocks) {
    PixelLayout layout{d.log2Width, d.log2Height, 4, 0, 0, 228};
    const uint32_t mask = result->mask == 15 || maskBits(result->mask) != 1 ? 15u : 1u;
    if (mask == 1) {
      // One channel: grey in red, green and blue, opaque alpha.
      std::vector<uint8_t> grey(pixels / 4);
      readbackTexture(b, result->texture, result->mask, grey.data(), PixelLayout{d.log2Width, d.log2Height, 1, 0, 0, 0}, 1);
      for (uint64_t i = 0; i < pixels / 4; ++i) {
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = grey[i];
        rgba[4 * i + 3] = 255;
      }
    } else {
      readbackTexture(b, result->texture, result->mask, rgba, layout, 15);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    const GLenum internal = glInternalFormatOf(format, srgb);
    uint32_t w = d.log2Width, h = d.log2Height;
    for (uint32_t level = 0; level < levels; ++level) {
      encodeBlocks(format, rgba, w, h, blocks);
      glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), internal, GLsizei(1) << w, GLsizei(1) << h, 0,
                             GLsizei(levelBytes(format, w, h)), blocks);
      if (level + 1 == levels)
        break;
      const uint32_t nw = w ? w - 1 : 0, nh = h ? h - 1 : 0;
      const PixelLayout from{uint8_t(w), uint8_t(h), 4, 0, 0, 228}, to{uint8_t(nw), uint8_t(nh), 4, 0, 0, 228};
      downsamplePixels(half, to, rgba, from, 15);
      std::memcpy(rgba, half, uint64_t(4) << (nw + nh));
      w = nw;
      h = nh;
    }
    out.textureName = name;
    out.width = static_cast<uint16_t>(1u << d.log2Width);
    out.height = static_cast<uint16_t>(1u << d.log2Height);
    out.internalFormat = internal;
    out.mipmapCount = static_cast<uint8_t>(levels);
    handedOver = false;
    status = 0;
  }
  engineFree(b.context, rgba);
  engineFree(b.context, half);
  engineFree(b.context, blocks);
  return status;
}

}  // namespace

uint32_t prepareOutputTexture(GlBackend& b, TextureRef* result, MattraTextureOutput& out, uint16_t word,
                              bool mayHandOver, bool& handedOver) {
  handedOver = false;
  if (!result)
    return 1;
  const uint8_t publicFormat = static_cast<uint8_t>(word >> 4);
  const bool srgb = publicFormat & 0x20;
  PixelFormat format = outputFormatOf(publicFormat);
  if (srgb && format != 4 && format != 35 && format != 68 && format != 100 && format != 132 && format != 164)
    return 35;
  PoolTexture* source = result->texture;
  if (isBlockFormat(format))
    return prepareBlockOutput(b, result, format, srgb, word & 0xF, out, handedOver);
  uint32_t levels = word & 0xF;
  const uint32_t full = std::max(source->desc.log2Width, source->desc.log2Height) + 1u;
  if (levels > full)
    levels = full;
  ImageDesc d = source->desc;
  d.mipCount = static_cast<uint8_t>(levels);
  d.srgb = srgb ? 1 : 0;
  d.format = format;
  d.storage = 0xC2;
  d.format = chooseSupportedFormat(d, b.formatCaps);
  if (!d.format)
    return 35;
  TextureRef* ref = nullptr;
  const uint32_t sourceLevels = mipLevelCount(source->desc);
  if (mayHandOver && source->desc.format == d.format && result->mask == (1u << channelCount(d.format)) - 1 &&
      (source->desc.srgb & 1) == d.srgb && sourceLevels >= (levels ? levels : full) &&
      source->glName != 0xFFFFFFFFu && (source->desc.storage & StorageGl)) {
    ref = result;
    handedOver = true;
  } else {
    d.storage = (levels == 1) ? 0xC3 : 0xC7;
    ref = acquireTexture(b, d, static_cast<uint8_t>(channelCount(d.format) | kPrivateRequest));
    if (!ref)
      return 35;
    copyChannels(b, source, result->mask, ref->texture, ref->mask);
  }
  const PoolTexture& t = *ref->texture;
  out.textureName = t.glName;
  out.width = static_cast<uint16_t>(1u << t.desc.log2Width);
  out.height = static_cast<uint16_t>(1u << t.desc.log2Height);
  out.internalFormat = glInternalFormatOf(t.desc.format, t.desc.srgb & 1);
  out.mipmapCount = static_cast<uint8_t>(mipLevelCount(t.desc));
  detachTexture(b, ref);
  return 0;
}

}  // namespace mattra
