// The blend node: two inputs under an opacity, an optional mask and one of
// twelve modes, in up to three passes (mask, main, separate alpha).
#pragma once

#include "mattraengine/gl/GlBackend.h"

namespace mattra {

struct BlendParams {
  uint8_t kind;
  uint32_t flags;  // bit 0 switch, bits 2-3 region mode, bit 4 mask input, bits 5-6 alpha mode
  uint32_t regionMode;  // 0, 4, 8 or 12
  uint32_t mode;
  float opacity;
  uint32_t rectangle[4];  // units of 1/32768 of the output size
};

float clampOpacity(float opacity);
TextureRef* renderBlend(GlBackend& backend, const BlendParams& params, TextureRef* const* inputs,
                        const ImageDesc& output);

}  // namespace mattra
