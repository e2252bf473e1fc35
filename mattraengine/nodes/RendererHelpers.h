// Operations several node renderers share: the input binding of a sampled
// input, a draw of one input through a 3 x 3 transform, the GL blend state
// from a packed blend key, and node results read back for CPU work.
#pragma once

#include "mattraengine/gl/GlBackend.h"

#include <cstdint>

namespace mattra {

struct InputBinding {
  TextureRef* ref;
  float selector[4];  // the in*m channel selector
  SamplerState sampler;
};

// Clamped (or wrapped by the tiling bits), linear, no mip levels.
InputBinding prepareInputBinding(TextureRef* input, uint32_t tiling);

// One draw of the input into the target with program 1. The transform is three
// columns of three floats (identity when null) mapping the target's texture
// coordinates to where the input is read.
void drawTransformedInput(GlBackend& backend, DrawTarget& target, const InputBinding& input, const float* transform);

// Packed blend key: bits 0-2 colour equation, 4-6 alpha equation (0 none,
// 1 add, 2 reverse subtract, 3 min, 4 max), bits 8-11 / 12-15 colour source /
// destination factor, bits 16-19 / 20-23 alpha source / destination factor
// (0 one, 1 zero, 2 src colour, 3 1 - src colour, 4 src alpha, 5 1 - src alpha,
// 6 dst colour, 7 1 - dst colour, 8 dst alpha, 9 1 - dst alpha).
void applyBlendKey(GlBackend& backend, uint32_t key);

// A node result read back into CPU memory for compiled code and CPU kernels.
struct CpuInputImage {
  uint8_t* pixels;
  uint8_t* position;
  uint32_t width, height;
  uint32_t componentCode;  // 0 8-bit, 1 16-bit, 3 float
  uint32_t wrapX, wrapY, wrapX2, wrapY2;
  uint32_t log2Width;
  uint32_t zero;
};
static_assert(sizeof(CpuInputImage) == 56);

// False (and an empty image) when the memory could not be had.
bool readNodeToCpuImage(CpuInputImage& image, GlBackend& backend, const TextureRef& result);
void freeCpuInputImage(GlBackend& backend, CpuInputImage& image);

}  // namespace mattra
