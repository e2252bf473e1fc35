// Text under a 2 by 2 matrix: the pixel box a multi-line text covers and its
// glyphs accumulated as 8-bit coverage into a bitmap.
//
// Text space has X to the right along the baseline and Y downward, in font
// units; line k has its baseline at Y = k (ascent - descent + line gap). A
// point (X, Y) lands on pixel (tx, ty) + a (m00 X + m01 Y, m10 X + m11 Y), with
// a = unit scale x size. Code point 10 ends a line and is not drawn.
#pragma once

#include "mattraengine/text/FontReader.h"

#include <cstdint>

struct MattraContext_;

namespace mattra {

struct TextLayout {
  float size;          // pixels per (ascent - descent)
  int32_t alignment;   // 0 left, 1 centre, any other right
  float m00, m10, m01, m11;
  float tx, ty;
  uint8_t* pixels;     // drawing only
  int32_t width, height, stride;
};

struct TextBox {
  int32_t x0, y0, x1, y1;  // x1 and y1 exclusive
};

// Signed width of one line (no code point 10) in font units.
int32_t textLineWidth(const FontReader& font, const uint32_t* text, int32_t count);
TextBox measureText(MattraContext_* context, FontReader& font, const TextLayout& layout, const uint32_t* text,
                    int32_t count);
void drawText(MattraContext_* context, FontReader& font, const TextLayout& layout, const uint32_t* text, int32_t count);
// Rasterises one glyph at the pen (shiftX, shiftY) with the diagonal scales
// sx and sy; the shear terms come from the reader's GlyphTransform.
void drawGlyph(FontReader& font, uint8_t* pixels, int32_t width, int32_t height, int32_t stride, float sx, float sy,
               float shiftX, float shiftY, int32_t glyph);

}  // namespace mattra
