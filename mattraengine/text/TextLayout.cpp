#include "mattraengine/text/TextLayout.h"

#include "mattraengine/text/GlyphRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace mattra {
namespace {

constexpr uint32_t kNewLine = 10;

int32_t glyphOf(const FontReader& font, uint32_t codePoint) {
  return findGlyphIndex(font, codePoint > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(codePoint));
}

int32_t pixelFloor(double v) { return static_cast<int32_t>(std::clamp(std::floor(v), -2.0e9, 2.0e9)); }
int32_t pixelCeil(double v) { return static_cast<int32_t>(std::clamp(std::ceil(v), -2.0e9, 2.0e9)); }

// Smallest and largest of c0 u + c1 v over u in [u0, u1] and v in [v0, v1].
void extremes(double c0, double c1, double u0, double u1, double v0, double v1, double& low, double& high) {
  low = (c0 > 0 ? c0 * u0 : c0 * u1) + (c1 > 0 ? c1 * v0 : c1 * v1);
  high = (c0 > 0 ? c0 * u1 : c0 * u0) + (c1 > 0 ? c1 * v1 : c1 * v0);
}

}  // namespace

int32_t textLineWidth(const FontReader& font, const uint32_t* text, int32_t count) {
  if (count <= 0)
    return 0;
  GlyphBox first, last;
  const int32_t firstGlyph = glyphOf(font, text[0]);
  glyphBox(font, firstGlyph, first);
  int64_t width = -first.x0;
  int32_t glyph = firstGlyph;
  for (int32_t i = 0; i + 1 < count; ++i) {
    const int32_t next = glyphOf(font, text[i + 1]);
    width += glyphAdvance(font, glyph) + kernAdvance(font, glyph, next);
    glyph = next;
  }
  glyphBox(font, glyph, last);
  width += last.x1;
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

TextBox measureText(MattraContext_* context, FontReader& font, const TextLayout& layout, const uint32_t* text,
                    int32_t count) {
  GlyphTransform transform{0, 0, context};
  font.transform = &transform;
  int64_t lines = 1, left = INT64_MAX, right = INT64_MIN, running = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t glyph = glyphOf(font, text[i]);
    GlyphBox box;
    glyphBox(font, glyph, box);
    if (i == 0 || text[i - 1] == kNewLine)
      left = std::min<int64_t>(left, box.x0);
    if (text[i] == kNewLine) {
      ++lines;
      running = 0;
      continue;
    }
    if (i + 1 == count || text[i + 1] == kNewLine) {
      right = std::max<int64_t>(right, running + box.x1);
    } else {
      const int32_t next = glyphOf(font, text[i + 1]);
      running += glyphAdvance(font, glyph) + kernAdvance(font, glyph, next);
    }
  }
  if (left == INT64_MAX)
    left = 0;
  if (right == INT64_MIN)
    right = left;
  const int64_t ascent = fontAscent(font), descent = fontDescent(font), gap = fontLineGap(font);
  const double top = double(-ascent), bottom = double(lines * (ascent - descent + gap) - ascent);
  if (layout.alignment == 1) {
    const int64_t shift = (right - left + 1) / 2;
    left -= shift;
    right -= shift;
  } else if (layout.alignment != 0) {
    const int64_t l = left;
    left = 2 * l - right;
    right = l;
  }
  const double a = double(font.unitScale) * layout.size;
  double low, high;
  TextBox box{};
  extremes(a * layout.m00, a * layout.m01, double(left), double(right), top, bottom, low, high);
  box.x0 = pixelFloor(layout.tx + low);
  box.x1 = std::max(box.x0, pixelCeil(layout.tx + high));
  extremes(a * layout.m10, a * layout.m11, double(left), double(right), top, bottom, low, high);
  box.y0 = pixelFloor(layout.ty + low);
  box.y1 = std::max(box.y0, pixelCeil(layout.ty + high));
  font.transform = nullptr;
  return box;
}

void drawGlyph(FontReader& font, uint8_t* pixels, int32_t width, int32_t height, int32_t stride, float sx, float sy,
               float shiftX, float shiftY, int32_t glyph) {
  int32_t x0, y0, x1, y1;
  const GlyphScale scale{sx, sy, shiftX, shiftY};
  glyphPixelBox(font, glyph, scale, x0, y0, x1, y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  if (x0 >= x1 || y0 >= y1)
    return;
  OutlineVertex* vertices = nullptr;
  const int32_t count = glyphOutline(font, glyph, &vertices);
  if (count <= 0)
    return;
  const float k0 = font.transform ? font.transform->k0 : 0, k4 = font.transform ? font.transform->k4 : 0;
  const float flatness = 0.35f / std::sqrt(std::min(sx * sx + k0 * k0, sy * sy + k4 * k4));
  int32_t* lengths = nullptr;
  int32_t contours = 0;
  ContourPoint* points = flattenOutline(font, vertices, count, flatness, &lengths, contours);
  if (points) {
    GlyphBitmap bitmap{x1 - x0, y1 - y0, stride, pixels + int64_t(y0) * stride + x0};
    rasteriseContours(font, bitmap, points, lengths, contours, scale, x0, y0);
  }
  freeFontMemory(font, points);
  freeFontMemory(font, lengths);
  freeFontMemory(font, vertices);
}

void drawText(MattraContext_* context, FontReader& font, const TextLayout& layout, const uint32_t* text,
              int32_t count) {
  const float a = font.unitScale * layout.size;
  GlyphTransform transform{a * layout.m01, a * layout.m10, context};
  font.transform = &transform;
  const float lineHeight = float(fontAscent(font) + fontLineGap(font) - fontDescent(font));
  int32_t line = 0;
  for (int32_t start = 0; start <= count; ++line) {
    int32_t end = start;
    while (end < count && text[end] != kNewLine)
      ++end;
    if (end > start) {
      const float u = float(line) * lineHeight;
      float penX = layout.tx + a * layout.m01 * u, penY = layout.ty + a * layout.m11 * u;
      if (layout.alignment != 0) {
        const float c = float(textLineWidth(font, text + start, end - start)) * (layout.alignment == 1 ? 0.5f : 1.0f);
        penX -= a * layout.m00 * c;
        penY -= a * layout.m10 * c;
      }
      int32_t glyph = glyphOf(font, text[start]);
      for (int32_t i = start; i < end; ++i) {
        drawGlyph(font, layout.pixels, layout.width, layout.height, layout.stride, a * layout.m00, a * layout.m11,
                  penX, penY, glyph);
        if (i + 1 < end) {
          const int32_t next = glyphOf(font, text[i + 1]);
          const float advance = float(glyphAdvance(font, glyph) + kernAdvance(font, glyph, next));
          penX += advance * a * layout.m00;
          penY += advance * a * layout.m10;
          glyph = next;
        }
      }
    }
    start = end + 1;
  }
  font.transform = nullptr;
}

}  // namespace mattra
