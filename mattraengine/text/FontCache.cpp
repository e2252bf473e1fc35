#include "mattraengine/text/FontCache.h"

#include "mattraengine/core/Binary.h"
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

// Where the face's table directory starts: 0 for a single font, the
// collection's entry for the face index otherwise.
int32_t faceOffsetOf(const uint8_t* bytes, uint32_t length, int32_t faceIndex) {
  if (length < 12 || isFontSignature(bytes, length))
    return 0;
  if (std::memcmp(bytes, "ttcf", 4) != 0)
    return 0;
  const uint32_t version = be32(bytes + 4);
  const uint32_t faces = be32(bytes + 8);
  if ((version != 0x00010000u && version != 0x00020000u) || faceIndex < 0 || uint32_t(faceIndex) >= faces)
    return 0;
  const uint64_t entry = 12 + 4 * uint64_t(faceIndex);
  if (entry + 4 > length)
    return 0;
  const uint32_t offset = be32(bytes + entry);
  return offset < length && offset <= 0x7FFFFFFFu ? static_cast<int32_t>(offset) : 0;
}

}  // namespace

FontFace* acquireFontFace(FontCache& cache, MattraContext_* context, const uint8_t* bytes, uint32_t length, bool copy,
                          uint32_t id, int32_t faceIndex) {
  const uint8_t* lent = nullptr;
  uint32_t lentLength = 0;
  for (FontFace* face = cache.faces; face; face = face->next) {
    if (face->id != id)
      continue;
    if (face->faceIndex == faceIndex)
      return face->initialised ? face : nullptr;
    lent = face->reader.data;
    lentLength = face->reader.length;
  }
  if (!bytes && !lent)
    return nullptr;
  auto* face = static_cast<FontFace*>(engineAllocZeroed(context, sizeof(FontFace), 16));
  if (!face)
    return nullptr;
  face->id = id;
  face->faceIndex = faceIndex;
  const uint8_t* data = lent ? lent : bytes;
  uint32_t size = lent ? lentLength : length;
  if (copy && !lent) {
    auto* owned = static_cast<uint8_t*>(engineAlloc(context, length, 64));
    if (!owned) {
      engineFree(context, face);
      return nullptr;
    }
    std::memcpy(owned, bytes, length);
    data = owned;
    face->ownsData = 1;
  }
  // The face offset comes from the caller's bytes; a lent copy holds the same.
  const int32_t offset = bytes ? faceOffsetOf(bytes, length, faceIndex) : faceOffsetOf(data, size, faceIndex);
  face->initialised = initFontReader(face->reader, data, size, offset);
  face->next = cache.faces;
  cache.faces = face;
  return face->initialised ? face : nullptr;
}

void transferFontFaces(MattraContext_*, FontCache& target, FontCache& source) {
  for (FontFace** link = &source.faces; *link;) {
    FontFace* owner = *link;
    if (!owner->ownsData) {
      link = &owner->next;
      continue;
    }
    // The owner and every face reading its bytes move together: none is left
    // behind pointing at bytes the target handle will free.
    const uint8_t* bytes = owner->reader.data;
    for (FontFace** l = &source.faces; *l;) {
      FontFace* face = *l;
      if (face->reader.data == bytes) {
        *l = face->next;
        face->next = target.faces;
        target.faces = face;
      } else {
        l = &face->next;
      }
    }
    link = &source.faces;
  }
}

void releaseFontCache(MattraContext_* context, FontCache& cache) {
  while (FontFace* face = cache.faces) {
    cache.faces = face->next;
    if (face->ownsData)
      engineFree(context, const_cast<uint8_t*>(face->reader.data));
    engineFree(context, face);
  }
}

}  // namespace mattra
