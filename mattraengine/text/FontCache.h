// The handle's font faces: fonts the host sets as inputs (copied) and fonts a
// material embeds (read in place), kept under their id and face index for the
// text nodes. Faces are added under the handle's command mutex and never
// removed while the handle computes, so a face found stays valid for a render.
#pragma once

#include "mattraengine/text/FontReader.h"

#include <cstdint>

struct MattraContext_;

namespace mattra {

struct FontFace {
  FontReader reader;
  uint32_t id;
  int32_t faceIndex;
  uint32_t ownsData;     // the bytes are a copy this face frees
  uint32_t initialised;  // 0: the font could not be read
  FontFace* next;
};

struct FontCache {
  FontFace* faces = nullptr;
};

uint32_t murmurHash3(const uint8_t* data, uint32_t length, uint32_t seed);

// The face for (id, faceIndex), created from the bytes when it is not known
// yet (copied when copy is set); null when the font cannot be read. A face that
// failed stays known, so asking again fails at once.
FontFace* acquireFontFace(FontCache& cache, MattraContext_* context, const uint8_t* bytes, uint32_t length, bool copy,
                          uint32_t id, int32_t faceIndex);
// Moves the faces whose bytes the source owns (with the faces reading those
// bytes) to the target.
void transferFontFaces(MattraContext_* context, FontCache& target, FontCache& source);
void releaseFontCache(MattraContext_* context, FontCache& cache);

}  // namespace mattra
