// Draw targets for descriptors, channel copies, uploads, readback and the
// textures handed to the host for outputs.
#pragma once

#include "mattraengine/gl/GlBackend.h"

#include "mattraengine/include/mattra_ogl3.h"

namespace mattra {

// A drawable descriptor for the asked one (format and storage adjusted).
ImageDesc drawableDesc(const GlBackend& backend, const ImageDesc& asked);
bool initDrawTarget(DrawTarget& target, GlBackend& backend, const ImageDesc& asked, TextureRef* const* exclusions,
                    uint32_t exclusionCount);
// The transform (three columns of three floats, or null for none) maps the
// target's texture coordinates to where the source is read.
void drawCopyPass(GlBackend& backend, DrawTarget& target, PoolTexture* source, uint32_t sourceMask,
                  const float* transform, const SamplerState* sampler);
void copyChannels(GlBackend& backend, PoolTexture* source, uint32_t sourceMask, PoolTexture* destination,
                  uint32_t destinationMask);
TextureRef* resolveDrawTarget(DrawTarget& target);
TextureRef* copyToNewTexture(GlBackend& backend, const ImageDesc& desc, PoolTexture* source, uint32_t sourceMask);

TextureRef* uploadPixels(GlBackend& backend, uint8_t storage, uint8_t textureType, const void* pixels,
                         const PixelLayout& layout, uint32_t mask);
void readbackTexture(GlBackend& backend, PoolTexture* texture, uint32_t textureMask, void* destination,
                     const PixelLayout& layout, uint32_t destinationMask);

// The engine format an output's public format byte selects (the sRGB bit aside).
PixelFormat outputFormatOf(uint8_t publicFormat);
// 0 on success, 1 without a result, 35 when sRGB is asked of a format that
// cannot be sRGB or the format cannot be made in this build. On success the
// texture belongs to the host; handedOver tells whether the result itself went.
uint32_t prepareOutputTexture(GlBackend& backend, TextureRef* result, MattraTextureOutput& out, uint16_t formatWord,
                              bool mayHandOver, bool& handedOver);

}  // namespace mattra
