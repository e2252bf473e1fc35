// The handle's fonts: font files handed in as inputs, copied and kept under
// their id and face index for the text nodes.
#pragma once

#include <cstdint>

namespace mattra {

struct Handle;

struct FontFace {
  FontFace* next;
  uint32_t id;
  uint32_t faceIndex;
  uint8_t* bytes;
  uint32_t length;
};

struct FontCache {
  FontFace* faces = nullptr;
};

uint32_t murmurHash3(const uint8_t* data, uint32_t length, uint32_t seed);
// True when the bytes are a font file the engine can read.
bool isReadableFont(const uint8_t* bytes, uint32_t length, uint32_t faceIndex);
// Registers a copy of the font; false when it cannot be read or kept.
bool registerFont(Handle& handle, uint32_t id, uint32_t faceIndex, const uint8_t* bytes, uint32_t length);
const FontFace* findFont(const Handle& handle, uint32_t id, uint32_t faceIndex);
void moveFonts(Handle& destination, Handle& source);
void releaseFontCache(Handle& handle);

}  // namespace mattra
