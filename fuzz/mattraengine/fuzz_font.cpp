// Font files come from outside the engine (host font inputs, fonts embedded in
// materials): whatever the bytes, taking a face, looking glyphs up, reading
// their outlines and kerning, measuring a text and drawing it must stay inside
// the bytes and end.
#include "mattraengine/text/FontCache.h"
#include "mattraengine/text/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace mattra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 24))
    return 0;
  // The first byte picks the face of a collection and the shear of the text.
  const int32_t faceIndex = data[0] & 3;
  const float shear = float(int8_t(data[1])) / 64.0f;
  FontCache cache;
  FontFace* face = acquireFontFace(cache, nullptr, data, uint32_t(size), true, 1, faceIndex);
  if (face) {
    FontReader& reader = face->reader;
    GlyphTransform transform{shear, 0, nullptr};
    reader.transform = &transform;
    const int32_t glyphs = reader.glyphCount < 48 ? reader.glyphCount : 48;
    for (int32_t g = 0; g < glyphs; ++g) {
      OutlineVertex* outline = nullptr;
      glyphOutline(reader, g, &outline);
      freeFontMemory(reader, outline);
      GlyphBox box;
      glyphBox(reader, g, box);
      kernAdvance(reader, g, g + 1);
      glyphAdvance(reader, g);
    }
    reader.transform = nullptr;
    const uint32_t text[] = {'A', 'g', '@', 0xE9, '\n', '8', 0x1F600, 'A'};
    std::vector<uint8_t> pixels(64 * 48, 0);
    TextLayout layout{40, data[2] % 3, 1, shear, 0.1f, 1, 8, 30, pixels.data(), 64, 48, 64};
    measureText(nullptr, reader, layout, text, 8);
    drawText(nullptr, reader, layout, text, 8);
  }
  releaseFontCache(nullptr, cache);
  return 0;
}
