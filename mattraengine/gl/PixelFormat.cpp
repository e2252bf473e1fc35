#include "mattraengine/gl/PixelFormat.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace mattra {

uint32_t bytesPerUnit(PixelFormat f) {
  if (f < 32) {
    static const uint32_t componentBytes[4] = {1, 2, 2, 4};
    return (f & 7u) * componentBytes[componentType(f)];
  }
  switch (f) {
  case 35:
  case 193:
  case 227:
    return 8;
  case 68:
  case 100:
  case 132:
  case 164:
  case 194:
    return 16;
  default:
    return 0;
  }
}

uint64_t rowBytes(PixelFormat f, uint32_t w) {
  return isBlockFormat(f) ? uint64_t(bytesPerUnit(f)) << (w > 2 ? w - 2 : 0) : uint64_t(bytesPerUnit(f)) << w;
}

uint64_t rowCount(PixelFormat f, uint32_t h) { return isBlockFormat(f) ? uint64_t(1) << (h > 2 ? h - 2 : 0) : uint64_t(1) << h; }

uint64_t levelBytes(PixelFormat f, uint32_t w, uint32_t h) { return rowBytes(f, w) * rowCount(f, h); }

uint64_t mipChainOffset(const ImageDesc& d, uint32_t n) {
  uint64_t offset = 0;
  for (uint32_t l = 0; l < n; ++l) {
    const uint32_t w = d.log2Width > l ? d.log2Width - l : 0;
    const uint32_t h = d.log2Height > l ? d.log2Height - l : 0;
    offset += std::max<uint64_t>(rowBytes(d.format, w), 4) * rowCount(d.format, h);
  }
  return offset;
}

uint32_t fullChainLevels(const ImageDesc& d) { return std::max(d.log2Width, d.log2Height) + 1u; }

uint32_t mipLevelCount(const ImageDesc& d) { return d.mipCount ? std::min<uint32_t>(d.mipCount, fullChainLevels(d)) : fullChainLevels(d); }

uint32_t defaultChannelOrder(PixelFormat f) {
  if (channelCount(f) != 4 || isBlockFormat(f))
    return 0;
  return f == 4 ? 198 : 228;
}

uint32_t formatUsages(const uint8_t caps[16], PixelFormat f) {
  if (isBlockFormat(f))
    return 0xDA;
  const uint32_t channels = channelCount(f);
  if (channels == 0)
    return 0;
  const uint32_t log2Channels = channels >= 4 ? 2 : channels >= 2 ? 1 : 0;
  return caps[4 * componentType(f) + log2Channels];
}

PixelFormat chooseSupportedFormat(const ImageDesc& desc, const uint8_t caps[16]) {
  const PixelFormat f = desc.format;
  const uint32_t need = desc.storage;
  if ((formatUsages(caps, f) & need) == need && channelCount(f) != 0)
    return f;
  const uint32_t startChannels = std::max<uint32_t>(channelCount(f), 1);
  const uint32_t widest = (need & StorageExact) ? startChannels : 4;
  uint32_t type = isBlockFormat(f) ? 2 : componentType(f);
  bool block = isBlockFormat(f);
  for (int round = 0; round < 4; ++round) {
    for (uint32_t c = startChannels; c <= widest; c *= 2) {
      const PixelFormat candidate = makeFormat(c, type);
      if (candidate == f)
        continue;
      if ((formatUsages(caps, candidate) & need) == need)
        return candidate;
    }
    if (block) {
      block = false;  // block formats already moved to half float
      continue;
    }
    if (type == 2)
      return 0;
    type = (type == 1 && !(need & StorageExact)) ? 3 : 2;
  }
  return 0;
}

uint32_t glInternalFormatOf(PixelFormat f, bool srgb) {
  switch (f) {
  case 1: return GL_R8;
  case 4: return srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
  case 9: return GL_R16;
  case 10: return GL_RG16;
  case 12: return GL_RGBA16;
  case 17: return GL_R16F;
  case 18: return GL_RG16F;
  case 20: return GL_RGBA16F;
  case 25: return GL_R32F;
  case 26: return GL_RG32F;
  case 28: return GL_RGBA32F;
  case 35: return srgb ? GL_COMPRESSED_SRGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
  case 68:
  case 100: return srgb ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
  case 132:
  case 164: return srgb ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
  case 193: return GL_COMPRESSED_RED_RGTC1;
  case 194: return GL_COMPRESSED_RG_RGTC2;
  default: return 0;
  }
}

uint32_t glPixelFormatOf(PixelFormat f) {
  switch (f) {
  case 1: case 9: case 17: case 25: case 193: return GL_RED;
  case 4: return GL_BGRA;
  case 10: case 18: case 26: case 194: return GL_RG;
  case 12: case 20: case 28: case 35: case 68: case 100: case 132: case 164: return GL_RGBA;
  default: return 0;
  }
}

uint32_t glPixelTypeOf(PixelFormat f) {
  switch (f) {
  case 1: case 4: case 35: case 68: case 100: case 132: case 164: case 193: case 194: return GL_UNSIGNED_BYTE;
  case 9: case 10: case 12: return GL_UNSIGNED_SHORT;
  case 17: case 18: case 20: return GL_HALF_FLOAT;
  case 25: case 26: case 28: return GL_FLOAT;
  default: return 0;
  }
}

uint16_t floatToHalf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  const uint32_t magnitude = bits & 0x7FFFFFFFu;
  if (magnitude == 0x7F800000u)
    return sign | 0x7C00u;
  if (magnitude > 0x7F800000u)
    return sign | 0x7E00u;
  uint32_t m = magnitude & ~0xFFFu;
  float scaled;
  std::memcpy(&scaled, &m, 4);
  scaled *= 1.92592994e-34f;  // 2^-112
  uint32_t pattern;
  std::memcpy(&pattern, &scaled, 4);
  pattern += 4096;
  if (pattern > 0x0F800000u)
    pattern = 0x0F800000u;
  return sign | static_cast<uint16_t>(pattern >> 13);
}

float halfToFloat(uint16_t half) {
  uint32_t bits = uint32_t(half & 0x7FFFu) << 13;
  float value;
  std::memcpy(&value, &bits, 4);
  value *= 5.19229686e33f;  // 2^112
  if (value >= 65536.0f) {
    std::memcpy(&bits, &value, 4);
    bits |= 0x7F800000u;
    std::memcpy(&value, &bits, 4);
  }
  return (half & 0x8000u) ? -value : value;
}

uint16_t halfAverage2(uint16_t a, uint16_t b) { return floatToHalf((halfToFloat(a) + halfToFloat(b)) * 0.5f); }

uint16_t halfAverage4(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  return floatToHalf((halfToFloat(a) + halfToFloat(b) + halfToFloat(c) + halfToFloat(d)) * 0.25f);
}

}  // namespace mattra
