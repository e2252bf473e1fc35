#include "mattraengine/jpeg/JpegImage.h"

#include <algorithm>
#include <memory>
#include <cstring>

namespace mattra {
namespace {

constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct Huffman {
  // Direct lookup by the next 16 bits: code length (0: no code) and symbol.
  uint8_t length[65536];
  uint8_t symbol[65536];
};

struct Component {
  uint32_t h, v, quant, dc, ac;
};

struct Decoder {
  const uint8_t* stream;
  uint64_t length;
  uint64_t pos = 0;
  Huffman tables[4];  // DC 0, DC 1, AC 0, AC 1
  int32_t quant[4][64] = {};
  Component comp[3] = {};
  uint32_t components = 0, width = 0, height = 0, hmax = 1, vmax = 1;
  uint32_t restartInterval = 0;
  bool frameOk = false, subsampled = false;
  // Bit reader.
  uint32_t bits = 0, count = 0;

  uint8_t byteAt(uint64_t at) const { return at < length ? stream[at] : 0xFF; }

  // Past the end of the stream, and at a marker, the reader is fed 1 bits;
  // the restart step moves past markers.
  void refill() {
    while (count <= 24) {
      uint32_t b = 0xFF;
      if (pos < length) {
        if (stream[pos] != 0xFF)
          b = stream[pos++];
        else if (byteAt(pos + 1) == 0x00)
          pos += 2;
      }
      bits |= b << (24 - count);
      count += 8;
    }
  }
  uint32_t peek16() {
    refill();
    return bits >> 16;
  }
  void drop(uint32_t n) {
    bits <<= n;
    count -= n;
  }
  uint32_t take(uint32_t n) {
    if (n == 0)
      return 0;
    refill();
    const uint32_t v = bits >> (32 - n);
    drop(n);
    return v;
  }
  int32_t extend(uint32_t v, uint32_t n) { return n && v < (1u << (n - 1)) ? int32_t(v) + 1 - (1 << n) : int32_t(v); }
  uint32_t decodeSymbol(const Huffman& t) {
    const uint32_t code = peek16();
    const uint32_t n = t.length[code];
    if (n == 0) {
      drop(1);
      return 0;
    }
    drop(n);
    return t.symbol[code];
  }
  void restart() {
    bits = 0;
    count = 0;
    // Skip to the marker and past it.
    while (pos + 1 < length && !(stream[pos] == 0xFF && stream[pos + 1] >= 0xD0 && stream[pos + 1] <= 0xD7))
      ++pos;
    if (pos + 1 < length)
      pos += 2;
  }

  bool parseHeaders();
  void decodeBlock(const Component& c, int32_t& predictor, uint8_t* out, uint32_t stride);
};

uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

bool Decoder::parseHeaders() {
  if (length < 4 || stream[0] != 0xFF || stream[1] != 0xD8)
    return false;
  pos = 2;
  while (pos + 4 <= length) {
    if (stream[pos] != 0xFF)
      return false;
    const uint8_t marker = stream[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    const uint64_t segment = be16(stream + pos + 2);
    if (segment < 2 || pos + 2 + segment > length)
      return false;
    const uint8_t* s = stream + pos + 4;
    const uint64_t n = segment - 2;
    switch (marker) {
    case 0xC0: {
      if (n < 6 || s[0] != 8)
        break;
      height = be16(s + 1);
      width = be16(s + 3);
      components = s[5];
      if ((components != 1 && components != 3) || n < 6 + 3 * uint64_t(components) || width < 8 || height == 0)
        return false;
      hmax = vmax = 1;
      for (uint32_t i = 0; i < components; ++i) {
        comp[i].h = s[7 + 3 * i] >> 4;
        comp[i].v = s[7 + 3 * i] & 15;
        comp[i].quant = s[8 + 3 * i] & 3;
        if (comp[i].h == 0 || comp[i].v == 0 || comp[i].h > 2 || comp[i].v > 2)
          return false;
        hmax = std::max(hmax, comp[i].h);
        vmax = std::max(vmax, comp[i].v);
      }
      if (components == 3) {
        // 4:4:4 or 4:2:0 only: luminance at hmax x vmax, chroma at 1 x 1.
        const bool full = hmax == 1 && vmax == 1;
        const bool half = hmax == 2 && vmax == 2 && comp[0].h == 2 && comp[0].v == 2 && comp[1].h == 1 &&
                          comp[1].v == 1 && comp[2].h == 1 && comp[2].v == 1;
        if (!full && !half)
          return false;
        subsampled = half;
      } else {
        hmax = vmax = 1;
        comp[0].h = comp[0].v = 1;
      }
      frameOk = true;
      break;
    }
    case 0xC4: {
      uint64_t at = 0;
      while (at + 17 <= n) {
        const uint32_t tc = s[at] >> 4, th = s[at] & 15;
        if (tc > 1 || th > 1)
          return false;
        Huffman& t = tables[th + 2 * tc];
        std::memset(t.length, 0, sizeof(t.length));
        uint32_t total = 0;
        for (int i = 0; i < 16; ++i)
          total += s[at + 1 + i];
        if (at + 17 + total > n)
          return false;
        uint32_t code = 0, k = 0;
        for (uint32_t len = 1; len <= 16; ++len) {
          for (uint32_t i = 0; i < s[at + len]; ++i, ++k, ++code) {
            const uint32_t first = code << (16 - len), span = 1u << (16 - len);
            if (first + span > 65536)
              return false;
            std::memset(t.length + first, int(len), span);
            std::memset(t.symbol + first, s[at + 17 + k], span);
          }
          code <<= 1;
        }
        at += 17 + total;
      }
      break;
    }
    case 0xDB: {
      uint64_t at = 0;
      while (at + 65 <= n) {
        if (s[at] >> 4)
          return false;  // 16-bit tables are not baseline
        const uint32_t id = s[at] & 3;
        for (int i = 0; i < 64; ++i)
          quant[id][kZigzag[i]] = s[at + 1 + i];
        at += 65;
      }
      break;
    }
    case 0xDD:
      if (n >= 2)
        restartInterval = be16(s);
      break;
    case 0xDA: {
      if (!frameOk || n < 1)
        return false;
      const uint32_t count = s[0];
      if (count != components || n < 4 + 2 * uint64_t(count))
        return false;
      for (uint32_t i = 0; i < count; ++i) {
        comp[i].dc = (s[2 + 2 * i] >> 4) & 1;
        comp[i].ac = 2 + (s[2 + 2 * i] & 1);
      }
      const uint8_t* tail = s + 1 + 2 * count;
      if (tail[0] != 0 || tail[1] != 63 || tail[2] != 0)
        return false;
      pos += 2 + segment;
      return true;
    }
    case 0xC1: case 0xC2: case 0xC3: case 0xC5: case 0xC6: case 0xC7: case 0xC9: case 0xCA: case 0xCB:
    case 0xCD: case 0xCE: case 0xCF: case 0xDC: case 0xCC:
      return false;
    default:
      break;  // application and comment segments
    }
    pos += 2 + segment;
  }
  return false;
}

void idct(const int32_t* in, uint8_t* out, uint32_t stride) {
  constexpr int W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;
  int32_t b[64];
  std::memcpy(b, in, sizeof(b));
  for (int r = 0; r < 8; ++r) {
    int32_t* blk = b + 8 * r;
    int32_t x0, x1, x2, x3, x4, x5, x6, x7, x8;
    if (!((x1 = blk[4] << 11) | (x2 = blk[6]) | (x3 = blk[2]) | (x4 = blk[1]) | (x5 = blk[7]) | (x6 = blk[5]) |
          (x7 = blk[3]))) {
      const int32_t v = blk[0] << 3;
      for (int i = 0; i < 8; ++i)
        blk[i] = v;
      continue;
    }
    x0 = (blk[0] << 11) + 128;
    x8 = W7 * (x4 + x5);
    x4 = x8 + (W1 - W7) * x4;
    x5 = x8 - (W1 + W7) * x5;
    x8 = W3 * (x6 + x7);
    x6 = x8 - (W3 - W5) * x6;
    x7 = x8 - (W3 + W5) * x7;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2);
    x2 = x1 - (W2 + W6) * x2;
    x3 = x1 + (W2 - W6) * x3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    blk[0] = (x7 + x1) >> 8;
    blk[1] = (x3 + x2) >> 8;
    blk[2] = (x0 + x4) >> 8;
    blk[3] = (x8 + x6) >> 8;
    blk[4] = (x8 - x6) >> 8;
    blk[5] = (x0 - x4) >> 8;
    blk[6] = (x3 - x2) >> 8;
    blk[7] = (x7 - x1) >> 8;
  }
  auto clip = [](int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int c = 0; c < 8; ++c) {
    int32_t* blk = b + c;
    int32_t x0, x1, x2, x3, x4, x5, x6, x7, x8;
    x1 = blk[32] << 8;
    x2 = blk[48];
    x3 = blk[16];
    x4 = blk[8];
    x5 = blk[56];
    x6 = blk[40];
    x7 = blk[24];
    x0 = (blk[0] << 8) + 8192;
    x8 = W7 * (x4 + x5) + 4;
    x4 = (x8 + (W1 - W7) * x4) >> 3;
    x5 = (x8 - (W1 + W7) * x5) >> 3;
    x8 = W3 * (x6 + x7) + 4;
    x6 = (x8 - (W3 - W5) * x6) >> 3;
    x7 = (x8 - (W3 + W5) * x7) >> 3;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2) + 4;
    x2 = (x1 - (W2 + W6) * x2) >> 3;
    x3 = (x1 + (W2 - W6) * x3) >> 3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    out[0 * stride + c] = clip(((x7 + x1) >> 14) + 128);
    out[1 * stride + c] = clip(((x3 + x2) >> 14) + 128);
    out[2 * stride + c] = clip(((x0 + x4) >> 14) + 128);
    out[3 * stride + c] = clip(((x8 + x6) >> 14) + 128);
    out[4 * stride + c] = clip(((x8 - x6) >> 14) + 128);
    out[5 * stride + c] = clip(((x0 - x4) >> 14) + 128);
    out[6 * stride + c] = clip(((x3 - x2) >> 14) + 128);
    out[7 * stride + c] = clip(((x7 - x1) >> 14) + 128);
  }
}

void Decoder::decodeBlock(const Component& c, int32_t& predictor, uint8_t* out, uint32_t stride) {
  int32_t coefficients[64] = {};
  const int32_t* q = quant[c.quant];
  const uint32_t category = decodeSymbol(tables[c.dc]) & 15;
  predictor += extend(take(category), category);
  coefficients[0] = predictor * q[0];
  for (uint32_t k = 1; k < 64;) {
    const uint32_t symbol = decodeSymbol(tables[c.ac]);
    const uint32_t run = symbol >> 4, size = symbol & 15;
    if (size == 0) {
      if (run != 15)
        break;
      k += 16;
      continue;
    }
    k += run;
    if (k > 63)
      break;
    coefficients[kZigzag[k]] = extend(take(size), size) * q[kZigzag[k]];
    ++k;
  }
  idct(coefficients, out, stride);
}

uint8_t clamp255(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

bool findJpegFrame(const uint8_t* s, uint64_t length, JpegFrame& frame) {
  for (uint64_t i = 0; i + 10 < length; ++i)
    if (s[i] == 0xFF && s[i + 1] == 0xC0 && s[i + 2] != 0xFF && s[i + 4] == 8) {
      frame.height = be16(s + i + 5);
      frame.width = be16(s + i + 7);
      frame.components = s[i + 9];
      return frame.width > 0 && frame.height > 0;
    }
  return false;
}

bool decodeJpeg(const uint8_t* stream, uint64_t length, uint8_t* pixels, uint32_t log2Width, uint32_t log2Height,
                uint32_t bytesPerPixel, bool alphaStream) {
  auto d = std::make_unique<Decoder>();
  d->stream = stream;
  d->length = length;
  if (!d->parseHeaders())
    return false;
  const uint32_t imageWidth = 1u << log2Width, imageHeight = 1u << log2Height;
  if (alphaStream && (d->components != 1 || bytesPerPixel != 4))
    return false;
  if (!alphaStream && bytesPerPixel != (d->components == 3 ? 4u : 2u))
    return false;
  const uint32_t mcuW = 8 * d->hmax, mcuH = 8 * d->vmax;
  const uint32_t across = (d->width + mcuW - 1) / mcuW, down = (d->height + mcuH - 1) / mcuH;
  int32_t predictors[3] = {};
  uint8_t luma[256], cb[64], cr[64];
  uint32_t untilRestart = d->restartInterval;
  for (uint32_t my = 0; my < down; ++my)
    for (uint32_t mx = 0; mx < across; ++mx) {
      if (d->components == 3) {
        for (uint32_t by = 0; by < d->vmax; ++by)
          for (uint32_t bx = 0; bx < d->hmax; ++bx)
            d->decodeBlock(d->comp[0], predictors[0], luma + 8 * by * mcuW + 8 * bx, mcuW);
        d->decodeBlock(d->comp[1], predictors[1], cb, 8);
        d->decodeBlock(d->comp[2], predictors[2], cr, 8);
      } else {
        d->decodeBlock(d->comp[0], predictors[0], luma, 8);
      }
      for (uint32_t y = 0; y < mcuH; ++y) {
        const uint32_t py = my * mcuH + y;
        if (py >= imageHeight)
          break;
        for (uint32_t x = 0; x < mcuW; ++x) {
          const uint32_t px = mx * mcuW + x;
          if (px >= imageWidth)
            break;
          uint8_t* out = pixels + (uint64_t(py) * imageWidth + px) * bytesPerPixel;
          const int32_t Y = luma[y * mcuW + x];
          if (d->components == 3) {
            const uint32_t ci = d->subsampled ? (y / 2) * 8 + x / 2 : y * 8 + x;
            const int32_t b = cb[ci] - 128, r = cr[ci] - 128;
            out[2] = clamp255((256 * Y + 359 * r + 128) >> 8);
            out[1] = clamp255((256 * Y - 88 * b - 183 * r + 128) >> 8);
            out[0] = clamp255((256 * Y + 454 * b + 128) >> 8);
            out[3] = 255;
          } else if (alphaStream) {
            out[3] = uint8_t(Y);
          } else {
            out[0] = out[1] = uint8_t(Y);
          }
        }
      }
      if (d->restartInterval && --untilRestart == 0) {
        d->restart();
        predictors[0] = predictors[1] = predictors[2] = 0;
        untilRestart = d->restartInterval;
      }
    }
  return true;
}

}  // namespace mattra
