#include "mattraengine/text/FontCache.h"

#include "mattraengine/core/Binary.h"
#include "mattraengine/core/Handle.h"
#include "mattraengine/core/Memory.h"

#include <cstring>

namespace mattra {

uint32_t murmurHash3(const uint8_t* data, uint32_t length, uint32_t seed) {
  const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
  uint32_t h = seed;
  const uint32_t blocks = length / 4;
  for (uint32_t i = 0; i < blocks; ++i) {
    uint32_t k = readLe<uint32_t>(data + 4 * i);
    k *= c1;
    k = (k << 15) | (k >> 17);
    k *= c2;
    h ^= k;
    h = (h << 13) | (h >> 19);
    h = h * 5 + 0xe6546b64;
  }
  const uint8_t* tail = data + 4 * blocks;
  uint32_t k = 0;
  switch (length & 3) {
  case 3:
    k ^= uint32_t(tail[2]) << 16;
    [[fallthrough]];
  case 2:
    k ^= uint32_t(tail[1]) << 8;
    [[fallthrough]];
  case 1:
    k ^= tail[0];
    k *= c1;
    k = (k << 15) | (k >> 17);
    k *= c2;
    h ^= k;
  }
  h ^= length;
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}

namespace {

uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// An sfnt font (TrueType or CFF flavoured) whose table directory lies inside
// the bytes, or a collection whose chosen face does.
bool sfntDirectoryFits(const uint8_t* bytes, uint32_t length, uint32_t offset) {
  if (uint64_t(offset) + 12 > length)
    return false;
  const uint32_t version = be32(bytes + offset);
  if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ && version != 0x74727565u /* true */)
    return false;
  const uint32_t tables = be16(bytes + offset + 4);
  if (tables == 0 || uint64_t(offset) + 12 + 16ull * tables > length)
    return false;
  for (uint32_t i = 0; i < tables; ++i) {
    const uint8_t* entry = bytes + offset + 12 + 16 * i;
    if (uint64_t(be32(entry + 8)) + be32(entry + 12) > length)
      return false;
  }
  return true;
}

}  // namespace

bool isReadableFont(const uint8_t* bytes, uint32_t length, uint32_t faceIndex) {
  if (!bytes || length < 12)
    return false;
  if (be32(bytes) == 0x74746366u /* ttcf */) {
    const uint32_t faces = be32(bytes + 8);
    if (faceIndex >= faces || 12ull + 4ull * (faceIndex + 1) > length)
      return false;
    return sfntDirectoryFits(bytes, length, be32(bytes + 12 + 4 * faceIndex));
  }
  return faceIndex == 0 && sfntDirectoryFits(bytes, length, 0);
}

const FontFace* findFont(const Handle& handle, uint32_t id, uint32_t faceIndex) {
  if (!handle.fonts)
    return nullptr;
  for (const FontFace* f = handle.fonts->faces; f; f = f->next)
    if (f->id == id && f->faceIndex == faceIndex)
      return f;
  return nullptr;
}

bool registerFont(Handle& handle, uint32_t id, uint32_t faceIndex, const uint8_t* bytes, uint32_t length) {
  if (!isReadableFont(bytes, length, faceIndex))
    return false;
  if (findFont(handle, id, faceIndex))
    return true;
  if (!handle.fonts) {
    handle.fonts = engineNew<FontCache>(handle.context);
    if (!handle.fonts)
      return false;
  }
  auto* face = static_cast<FontFace*>(engineAllocZeroed(handle.context, sizeof(FontFace), 16));
  auto* copy = static_cast<uint8_t*>(engineAlloc(handle.context, length, 16));
  if (!face || !copy) {
    engineFree(handle.context, face);
    engineFree(handle.context, copy);
    return false;
  }
  std::memcpy(copy, bytes, length);
  *face = FontFace{handle.fonts->faces, id, faceIndex, copy, length};
  handle.fonts->faces = face;
  return true;
}

void moveFonts(Handle& destination, Handle& source) {
  if (!source.fonts)
    return;
  while (FontFace* face = source.fonts->faces) {
    source.fonts->faces = face->next;
    if (findFont(destination, face->id, face->faceIndex) ||
        (!destination.fonts && !(destination.fonts = engineNew<FontCache>(destination.context)))) {
      engineFree(source.context, face->bytes);
      engineFree(source.context, face);
      continue;
    }
    face->next = destination.fonts->faces;
    destination.fonts->faces = face;
  }
}

void releaseFontCache(Handle& handle) {
  if (!handle.fonts)
    return;
  while (FontFace* face = handle.fonts->faces) {
    handle.fonts->faces = face->next;
    engineFree(handle.context, face->bytes);
    engineFree(handle.context, face);
  }
  engineDelete(handle.context, handle.fonts);
  handle.fonts = nullptr;
}

}  // namespace mattra
