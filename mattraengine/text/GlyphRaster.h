// Glyph outlines to anti-aliased 8-bit coverage: the pixel box of a glyph
// under the glyph map, curve flattening, and a scanline rasteriser that
// computes each pixel's covered area exactly and screen-blends it into the
// pixel already there.
//
// Glyph map: px = (x sx + shift x) - k0 y, py = (shift y - y sy) + k4 x, with
// k0 and k4 from the reader's GlyphTransform; pixel (i, j) is [i, i+1) x [j, j+1).
#pragma once

#include "mattraengine/text/FontReader.h"

#include <cstdint>

namespace mattra {

struct GlyphBitmap {
  int32_t width, height;
  int32_t stride;   // bytes
  uint8_t* pixels;  // the area's first pixel
};

struct ContourPoint {
  float x, y;
};

struct GlyphScale {
  float sx, sy, shiftX, shiftY;
};

// The glyph's pixel box [x0, x1) x [y0, y1); all zero for a glyph without one.
void glyphPixelBox(const FontReader& font, int32_t glyph, const GlyphScale& scale, int32_t& x0, int32_t& y0,
                   int32_t& x1, int32_t& y1);

// Flattened contours of an outline (flatness in font units), or null with a
// count of 0. Points and lengths are freed with freeFontMemory.
ContourPoint* flattenOutline(const FontReader& font, const OutlineVertex* vertices, int32_t count, float flatness,
                             int32_t** contourLengths, int32_t& contourCount);

// Accumulates the coverage of the contours into the bitmap, whose first pixel
// is the target pixel (offX, offY).
void rasteriseContours(const FontReader& font, GlyphBitmap& bitmap, const ContourPoint* points,
                       const int32_t* contourLengths, int32_t contourCount, const GlyphScale& scale, int32_t offX,
                       int32_t offY);

// The screen blend of one pixel by the coverage c (exposed for tests).
uint8_t blendCoverage(uint8_t pixel, float coverage);

}  // namespace mattra
