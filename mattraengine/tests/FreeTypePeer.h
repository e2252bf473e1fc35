// FreeType as an independent peer for the engine's glyphs: the same glyph of
// the same font, unhinted, under the same glyph map, rendered by FreeType's
// anti-aliasing rasteriser (which also computes covered area per pixel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mattratest {

std::vector<uint8_t> readFile(const std::string& path);

struct PeerGlyphMap {
  float sx, sy, k0, k4, shiftX, shiftY;  // px = sx x - k0 y + shiftX, py = shiftY - sy y + k4 x
};

class FreeTypePeer {
public:
  explicit FreeTypePeer(const std::vector<uint8_t>& font);
  ~FreeTypePeer();
  bool valid() const { return face_ != nullptr; }
  uint32_t glyphIndex(uint32_t codePoint) const;
  int32_t advance(uint32_t glyph) const;  // font units
  int32_t kerning(uint32_t left, uint32_t right) const;  // font units, from the "kern" table
  // The horizontal header's ascender, descender and line gap.
  void lineMetrics(int32_t& ascent, int32_t& descent, int32_t& lineGap) const;
  // Box of the glyph's points (control points included) in font units.
  bool box(uint32_t glyph, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
  // Coverage of the glyph, screen-blended into a width x height bitmap (row 0 at the top).
  void draw(uint32_t glyph, const PeerGlyphMap& map, std::vector<uint8_t>& bitmap, int width, int height) const;
  // Coverage of closed polygons given in pixels (y down), non-zero winding.
  void drawPolygons(const std::vector<std::vector<std::pair<double, double>>>& contours, std::vector<uint8_t>& bitmap,
                    int width, int height) const;

private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

}  // namespace mattratest
