#include "mattraengine/gl/PixelConvert.h"

#include <cmath>
#include <cstring>

namespace mattra {
namespace {

float asFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

uint32_t asBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

uint16_t truncatedHalf(float f) {
  const uint32_t w = asBits(f);
  if ((w & 0x7FFFFFFFu) == 0)
    return static_cast<uint16_t>((w >> 16) & 0x8000u);
  return static_cast<uint16_t>(((w >> 16) & 0x8000u) | (((w >> 30) & 1u) << 14) | (((w >> 23) & 0xFu) << 10) |
                               ((w >> 13) & 0x3FFu));
}

uint32_t componentBytes(uint32_t type) { return type == 0 ? 1 : type == 3 ? 4 : 2; }

uint32_t load(const uint8_t* p, uint32_t type) {
  switch (componentBytes(type)) {
  case 1: return p[0];
  case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
  default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
  }
}

void store(uint8_t* p, uint32_t type, uint32_t value) {
  switch (componentBytes(type)) {
  case 1: p[0] = static_cast<uint8_t>(value); break;
  case 2: { uint16_t v = static_cast<uint16_t>(value); std::memcpy(p, &v, 2); break; }
  default: std::memcpy(p, &value, 4); break;
  }
}

uint32_t positionOf(uint32_t order, uint32_t channel) { return order ? (order >> (2 * channel)) & 3u : channel; }

uint32_t orderOf(const PixelLayout& l) { return l.channelOrder ? l.channelOrder : defaultChannelOrder(l.format); }

uint64_t pitchOf(const PixelLayout& l) { return l.rowPitch ? l.rowPitch : rowBytes(l.format, l.log2Width); }

}  // namespace

uint32_t convertComponent(uint32_t v, uint32_t from, uint32_t to) {
  if (from == to)
    return v;
  switch (from) {
  case 0:
    if (to == 1) return v * 257;
    if (to == 2) return truncatedHalf(float(v) * (1.0f / 255.0f));
    return asBits(float(v) * 0.003921569f);
  case 1:
    if (to == 0) return v >> 8;
    if (to == 2) return truncatedHalf(v == 1 ? 0.0f : float(double(v) * 65537.0 / 4294967296.0));
    return asBits(float(double(v) * 65537.0 / 4294967296.0));
  case 2: {
    const float f = halfToFloat(static_cast<uint16_t>(v));
    if (to == 3) return asBits(f);
    const float top = to == 0 ? 255.0f : 65535.0f;
    if (std::isnan(f) || f >= 1.0f) return (v & 0x8000u) && !std::isnan(f) ? 0 : uint32_t(top);
    if (!(f > 0.0f)) return 0;
    return uint32_t(std::floor(f * (top + 1.0f)));
  }
  default: {
    const float f = asFloat(v);
    if (to == 2) return floatToHalf(f);
    const float top = to == 0 ? 255.0f : 65535.0f;
    if (!(f > 0.0f)) return 0;
    if (f >= 1.0f) return uint32_t(top);
    return uint32_t(f * top + 0.5f);
  }
  }
}

void convertPixels(void* dst, const PixelLayout& dl, uint32_t dmask, const void* src, const PixelLayout& sl,
                   uint32_t smask) {
  const uint32_t dOrder = orderOf(dl), sOrder = orderOf(sl);
  const uint64_t dPitch = pitchOf(dl), sPitch = pitchOf(sl);
  const uint64_t rows = rowCount(dl.format, dl.log2Height);
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  if (dl.format == sl.format && dmask == smask && dOrder == sOrder && dmask == (1u << channelCount(dl.format)) - 1) {
    const uint64_t tight = rowBytes(dl.format, dl.log2Width);
    if (dPitch == sPitch)
      std::memcpy(d, s, dPitch * rows);
    else
      for (uint64_t y = 0; y < rows; ++y)
        std::memcpy(d + y * dPitch, s + y * sPitch, tight);
    return;
  }
  if (isBlockFormat(dl.format) || isBlockFormat(sl.format))
    return;
  const uint32_t dType = componentType(dl.format), sType = componentType(sl.format);
  const uint32_t dBpp = bytesPerUnit(dl.format), sBpp = bytesPerUnit(sl.format);
  const uint32_t dComp = componentBytes(dType), sComp = componentBytes(sType);
  const uint64_t width = uint64_t(1) << dl.log2Width;
  const bool allFour = dmask == 15;
  if (allFour && (channelCount(dl.format) != 4 || channelCount(sl.format) != 4))
    return;
  const uint32_t dChannel = highestBit(dmask), sChannel = highestBit(smask);
  for (uint64_t y = 0; y < rows; ++y) {
    uint8_t* drow = d + y * dPitch;
    const uint8_t* srow = s + y * sPitch;
    for (uint64_t x = 0; x < width; ++x) {
      if (allFour) {
        for (uint32_t c = 0; c < 4; ++c) {
          const uint32_t v = load(srow + x * sBpp + positionOf(sOrder, c) * sComp, sType);
          store(drow + x * dBpp + positionOf(dOrder, c) * dComp, dType, convertComponent(v, sType, dType));
        }
      } else {
        const uint32_t v = load(srow + x * sBpp + positionOf(sOrder, sChannel) * sComp, sType);
        store(drow + x * dBpp + positionOf(dOrder, dChannel) * dComp, dType, convertComponent(v, sType, dType));
      }
    }
  }
}

void downsamplePixels(void* dst, const PixelLayout& dl, const void* src, const PixelLayout& sl, uint32_t mask) {
  const uint32_t type = componentType(dl.format);
  const uint32_t bpp = bytesPerUnit(dl.format), comp = componentBytes(type);
  const bool halveX = dl.log2Width != sl.log2Width, halveY = dl.log2Height != sl.log2Height;
  const uint64_t dPitch = pitchOf(dl), sPitch = pitchOf(sl);
  const uint64_t width = uint64_t(1) << dl.log2Width, rows = uint64_t(1) << dl.log2Height;
  const uint32_t order = orderOf(sl);
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  for (uint64_t y = 0; y < rows; ++y) {
    const uint8_t* row0 = s + (halveY ? 2 * y : y) * sPitch;
    const uint8_t* row1 = halveY ? row0 + sPitch : row0;
    uint8_t* out = d + y * dPitch;
    for (uint64_t x = 0; x < width; ++x) {
      const uint64_t x0 = halveX ? 2 * x : x, x1 = halveX ? x0 + 1 : x0;
      for (uint32_t c = 0; c < channelCount(dl.format); ++c) {
        if (mask != 15 && c != positionOf(order, highestBit(mask)))
          continue;
        const uint32_t a = load(row0 + x0 * bpp + c * comp, type), b = load(row0 + x1 * bpp + c * comp, type);
        const uint32_t e = load(row1 + x0 * bpp + c * comp, type), f = load(row1 + x1 * bpp + c * comp, type);
        uint32_t r;
        const bool both = halveX && halveY;
        const uint32_t p = halveX ? b : e;  // the one neighbour of a one-direction halving
        if (type <= 1)
          r = both ? (a + b + e + f + 1) >> 2 : (a + p) >> 1;
        else if (type == 2)
          r = both ? halfAverage4(uint16_t(a), uint16_t(b), uint16_t(e), uint16_t(f)) : halfAverage2(uint16_t(a), uint16_t(p));
        else
          r = asBits(both ? (asFloat(a) + asFloat(b) + asFloat(e) + asFloat(f)) * 0.25f : (asFloat(a) + asFloat(p)) * 0.5f);
        store(out + x * bpp + c * comp, type, r);
      }
    }
  }
}

}  // namespace mattra
