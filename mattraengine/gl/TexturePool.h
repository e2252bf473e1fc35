// Pooled images: idle images of an equal description are reused, and up to
// three one-channel results share one four-channel texture.
#pragma once

#include "mattraengine/gl/GlBackend.h"

namespace mattra {

constexpr uint8_t kPrivateRequest = 0x80;

uint8_t effectiveStorage(const GlBackend& backend, const ImageDesc& desc);
uint32_t poolKey(const ImageDesc& desc, uint8_t storage);
bool isCpuOnly(uint8_t storage);
uint64_t imageBytes(const PoolTexture& texture);

TextureRef* acquireTexture(GlBackend& backend, const ImageDesc& desc, uint8_t request,
                           TextureRef* const* exclusions = nullptr, uint32_t exclusionCount = 0);
void releaseTextureRef(GlBackend& backend, TextureRef* ref);
void purgeIdleTextures(GlBackend& backend, uint32_t kind);
void releaseAllTextures(GlBackend& backend);
// Hands a texture's GL name to the host: the pool forgets it without deleting it.
void detachTexture(GlBackend& backend, TextureRef* ref);
void accountPoolBytes(GlBackend& backend, uint64_t bytes, uint32_t kind);

void allocTextureStorage(PoolTexture& texture, const void* pixels, const PixelLayout* layout, uint32_t level);

}  // namespace mattra
