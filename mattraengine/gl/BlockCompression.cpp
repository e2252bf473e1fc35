#include "mattraengine/gl/BlockCompression.h"

#include <algorithm>
#include <cstring>

namespace mattra {
namespace {

uint16_t to565(const int c[3]) {
  return static_cast<uint16_t>(((c[0] * 31 + 127) / 255) << 11 | ((c[1] * 63 + 127) / 255) << 5 | ((c[2] * 31 + 127) / 255));
}

void from565(uint16_t v, int c[3]) {
  const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  c[0] = (r << 3) | (r >> 2);
  c[1] = (g << 2) | (g >> 4);
  c[2] = (b << 3) | (b >> 2);
}

// Colour block: endpoints at the corners of the block's colour bounding box,
// four-colour mode, each texel at its nearest palette entry.
void encodeColour(const uint8_t texels[16][4], uint8_t* out) {
  int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min<int>(low[c], texels[i][c]);
      high[c] = std::max<int>(high[c], texels[i][c]);
    }
  uint16_t c0 = to565(high), c1 = to565(low);
  uint32_t indices = 0;
  if (c0 < c1)
    std::swap(c0, c1);
  if (c0 != c1) {
    int p[4][3];
    from565(c0, p[0]);
    from565(c1, p[1]);
    for (int c = 0; c < 3; ++c) {
      p[2][c] = (2 * p[0][c] + p[1][c]) / 3;
      p[3][c] = (p[0][c] + 2 * p[1][c]) / 3;
    }
    for (int i = 0; i < 16; ++i) {
      int best = 0, bestDistance = 1 << 30;
      for (int k = 0; k < 4; ++k) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
          d += (texels[i][c] - p[k][c]) * (texels[i][c] - p[k][c]);
        if (d < bestDistance) {
          bestDistance = d;
          best = k;
        }
      }
      indices |= uint32_t(best) << (2 * i);
    }
  }
  std::memcpy(out, &c0, 2);
  std::memcpy(out + 2, &c1, 2);
  std::memcpy(out + 4, &indices, 4);
}

// Eight-value block (DXT5 alpha, RGTC channels) of one channel of the texels.
void encodeChannel(const uint8_t texels[16][4], int channel, uint8_t* out) {
  int low = 255, high = 0;
  for (int i = 0; i < 16; ++i) {
    low = std::min<int>(low, texels[i][channel]);
    high = std::max<int>(high, texels[i][channel]);
  }
  out[0] = uint8_t(high);
  out[1] = uint8_t(low);
  uint64_t indices = 0;
  if (high != low) {
    int palette[8] = {high, low};
    for (int k = 1; k < 7; ++k)
      palette[k + 1] = ((7 - k) * high + k * low) / 7;
    for (int i = 0; i < 16; ++i) {
      int best = 0, bestDistance = 1 << 30;
      for (int k = 0; k < 8; ++k) {
        const int d = std::abs(texels[i][channel] - palette[k]);
        if (d < bestDistance) {
          bestDistance = d;
          best = k;
        }
      }
      indices |= uint64_t(best) << (3 * i);
    }
  }
  for (int b = 0; b < 6; ++b)
    out[2 + b] = uint8_t(indices >> (8 * b));
}

void explicitAlpha(const uint8_t texels[16][4], uint8_t* out) {
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i)
    bits |= uint64_t((texels[i][3] * 15 + 127) / 255) << (4 * i);
  std::memcpy(out, &bits, 8);
}

}  // namespace

bool encodeBlocks(PixelFormat format, const uint8_t* rgba, uint32_t log2Width, uint32_t log2Height, uint8_t* out) {
  const uint32_t bytes = bytesPerUnit(format);
  if (!isBlockFormat(format) || bytes == 0 || format == 227)
    return false;
  const uint32_t width = 1u << log2Width, height = 1u << log2Height;
  const uint32_t across = std::max(width / 4, 1u), down = std::max(height / 4, 1u);
  const bool premultiply = format == 68 || format == 132;
  for (uint32_t by = 0; by < down; ++by)
    for (uint32_t bx = 0; bx < across; ++bx) {
      uint8_t texels[16][4];
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = std::min(bx * 4 + i % 4, width - 1), y = std::min(by * 4 + i / 4, height - 1);
        std::memcpy(texels[i], rgba + (uint64_t(y) * width + x) * 4, 4);
        if (premultiply)
          for (int c = 0; c < 3; ++c)
            texels[i][c] = uint8_t((texels[i][c] * texels[i][3] + 127) / 255);
      }
      uint8_t* block = out + (uint64_t(by) * across + bx) * bytes;
      switch (format) {
      case 35: encodeColour(texels, block); break;
      case 68: case 100: explicitAlpha(texels, block); encodeColour(texels, block + 8); break;
      case 132: case 164: encodeChannel(texels, 3, block); encodeColour(texels, block + 8); break;
      case 193: encodeChannel(texels, 0, block); break;
      case 194: encodeChannel(texels, 0, block); encodeChannel(texels, 1, block + 8); break;
      default: return false;
      }
    }
  return true;
}

}  // namespace mattra
