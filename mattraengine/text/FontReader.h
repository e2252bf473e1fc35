// The engine's font reader: one face of a TrueType or CFF-flavoured OpenType
// file, read in place. Fonts come from outside (host inputs, materials), so
// every read is bounded by the bytes the reader was given: a table offset or
// count that points elsewhere reads as zeros, never past the end.
#pragma once

#include <cstdint>

struct MattraContext_;

namespace mattra {

// What one measuring or drawing call attaches to a face: the shear terms of
// the glyph map and the context whose allocator serves outlines and edges.
struct GlyphTransform {
  float k0;  // multiplies a glyph's y in the pixel x coordinate
  float k4;  // multiplies a glyph's x in the pixel y coordinate
  MattraContext_* context;
};

// A window on font bytes: reads at or past the end give 0 and leave the cursor.
struct ByteCursor {
  const uint8_t* data = nullptr;
  int32_t cursor = 0;
  int32_t size = 0;

  bool empty() const { return size == 0; }
  uint8_t byte() { return cursor < size ? data[cursor++] : 0; }
  uint8_t peek() const { return cursor < size ? data[cursor] : 0; }
  uint32_t read(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v = (v << 8) | byte();
    return v;
  }
  void seek(int64_t at) { cursor = at < 0 || at > size ? size : static_cast<int32_t>(at); }
  void skip(int64_t n) { seek(int64_t(cursor) + n); }
  // The bytes [start, start + length), or an empty cursor when they do not fit.
  ByteCursor range(int64_t start, int64_t length) const;
};

enum OutlineKind : uint8_t { OutlineMove = 1, OutlineLine = 2, OutlineQuad = 3, OutlineCubic = 4 };

// One step of a glyph outline in font units, y up.
struct OutlineVertex {
  int16_t x, y, cx, cy, cx1, cy1;
  uint8_t kind;
};

struct FontReader {
  GlyphTransform* transform = nullptr;
  const uint8_t* data = nullptr;
  uint32_t length = 0;  // every read stays below it
  int32_t faceOffset = 0;
  int32_t glyphCount = 0;
  int32_t loca = 0, head = 0, glyf = 0, hhea = 0, hmtx = 0, kern = 0;
  int32_t characterMap = 0;
  int32_t indexToLocFormat = 0;
  float unitScale = 0;
  // CFF faces only; an empty cff cursor marks a "glyf" face.
  ByteCursor cff, charStrings, globalSubroutines, localSubroutines, fontDicts, fdSelect;

  bool isCff() const { return !cff.empty(); }
};

struct GlyphBox {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Big-endian reads of the font bytes; 0 outside them.
uint8_t fontU8(const FontReader& font, int64_t at);
uint16_t fontU16(const FontReader& font, int64_t at);
int16_t fontS16(const FontReader& font, int64_t at);
uint32_t fontU32(const FontReader& font, int64_t at);

// 1 when the bytes begin with a single-font signature (not the collection tag).
int isFontSignature(const uint8_t* bytes, uint32_t length);
// Offset of the face's table with this tag, 0 when it has none.
int32_t findTable(const uint8_t* bytes, uint32_t length, int32_t faceOffset, const char tag[4]);
// 1 when the face at faceOffset can be read, else 0.
int initFontReader(FontReader& font, const uint8_t* bytes, uint32_t length, int32_t faceOffset);

int32_t findGlyphIndex(const FontReader& font, int32_t codePoint);
// Offset of the glyph's "glyf" data, -1 without outline.
int32_t glyphDataOffset(const FontReader& font, int32_t glyph);
// The outline of a glyph (allocated through the transform's context; free it
// with freeFontMemory). Returns the vertex count, 0 with a null array when the
// glyph has none.
int32_t glyphOutline(const FontReader& font, int32_t glyph, OutlineVertex** vertices);
int32_t kernAdvance(const FontReader& font, int32_t glyph1, int32_t glyph2);
// The glyph's box in font units; false (and a zero box) without one.
bool glyphBox(const FontReader& font, int32_t glyph, GlyphBox& box);

int32_t fontAscent(const FontReader& font);
int32_t fontDescent(const FontReader& font);
int32_t fontLineGap(const FontReader& font);
int32_t glyphAdvance(const FontReader& font, int32_t glyph);

void* allocFontMemory(const FontReader& font, uint64_t bytes);
void freeFontMemory(const FontReader& font, void* memory);

// CFF outlines (kept beside the TrueType ones behind glyphOutline and glyphBox).
bool setUpCff(FontReader& font, int32_t cffOffset);
int32_t cffGlyphOutline(const FontReader& font, int32_t glyph, OutlineVertex** vertices);
bool cffGlyphBox(const FontReader& font, int32_t glyph, GlyphBox& box);

}  // namespace mattra
