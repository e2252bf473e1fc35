#include "mattraengine/tests/FreeTypePeer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace mattratest {

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

namespace {
FT_Face asFace(void* f) { return static_cast<FT_Face>(f); }
}  // namespace

FreeTypePeer::FreeTypePeer(const std::vector<uint8_t>& font) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    return;
  library_ = library;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, font.data(), FT_Long(font.size()), 0, &face) == 0)
    face_ = face;
}

FreeTypePeer::~FreeTypePeer() {
  if (face_)
    FT_Done_Face(asFace(face_));
  if (library_)
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

uint32_t FreeTypePeer::glyphIndex(uint32_t codePoint) const { return FT_Get_Char_Index(asFace(face_), codePoint); }

int32_t FreeTypePeer::advance(uint32_t glyph) const {
  if (FT_Load_Glyph(asFace(face_), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
    return -1;
  return int32_t(asFace(face_)->glyph->metrics.horiAdvance);
}

int32_t FreeTypePeer::kerning(uint32_t left, uint32_t right) const {
  FT_Vector k{};
  if (FT_Get_Kerning(asFace(face_), left, right, FT_KERNING_UNSCALED, &k) != 0)
    return 0;
  return int32_t(k.x);
}

void FreeTypePeer::lineMetrics(int32_t& ascent, int32_t& descent, int32_t& lineGap) const {
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(asFace(face_), FT_SFNT_HHEA));
  ascent = hhea ? hhea->Ascender : 0;
  descent = hhea ? hhea->Descender : 0;
  lineGap = hhea ? hhea->Line_Gap : 0;
}

bool FreeTypePeer::box(uint32_t glyph, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const {
  if (FT_Load_Glyph(asFace(face_), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
    return false;
  FT_BBox box;
  FT_Outline_Get_CBox(&asFace(face_)->glyph->outline, &box);
  x0 = int32_t(box.xMin);
  y0 = int32_t(box.yMin);
  x1 = int32_t(box.xMax);
  y1 = int32_t(box.yMax);
  return true;
}

namespace {

void renderInto(void* library, FT_Outline& outline, std::vector<uint8_t>& bitmap, int width, int height) {
  std::vector<uint8_t> own(size_t(width) * height, 0);
  FT_Bitmap target{};
  target.rows = unsigned(height);
  target.width = unsigned(width);
  target.pitch = width;
  target.buffer = own.data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline_Get_Bitmap(static_cast<FT_Library>(library), &outline, &target);
  for (size_t i = 0; i < own.size(); ++i) {
    const unsigned p = bitmap[i], t = own[i];
    bitmap[i] = uint8_t(p + t - ((p * t + 128 + ((p * t) >> 8)) >> 8));
  }
}

}  // namespace

void FreeTypePeer::drawPolygons(const std::vector<std::vector<std::pair<double, double>>>& contours,
                                std::vector<uint8_t>& bitmap, int width, int height) const {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;
  for (const auto& contour : contours) {
    for (const auto& [x, y] : contour) {
      points.push_back(FT_Vector{FT_Pos(std::lround(x * 64)), FT_Pos(std::lround((height - y) * 64))});
      tags.push_back(FT_CURVE_TAG_ON);
    }
    ends.push_back(short(points.size() - 1));
  }
  FT_Outline outline{};
  outline.n_contours = short(ends.size());
  outline.n_points = short(points.size());
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  outline.flags = FT_OUTLINE_NONE;
  renderInto(library_, outline, bitmap, width, height);
}

void FreeTypePeer::draw(uint32_t glyph, const PeerGlyphMap& m, std::vector<uint8_t>& bitmap, int width,
                        int height) const {
  FT_Face face = asFace(face_);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
    return;
  FT_Outline& outline = face->glyph->outline;
  // Font units to 26.6 pixels with y up from the bitmap's bottom edge: the
  // bitmap row r holds y in [height - 1 - r, height - r).
  auto fixed = [](double v) { return FT_Fixed(std::lround(v * 64.0 * 65536.0)); };
  FT_Matrix matrix{fixed(m.sx), fixed(-m.k0), fixed(-m.k4), fixed(m.sy)};
  FT_Outline_Transform(&outline, &matrix);
  FT_Outline_Translate(&outline, FT_Pos(std::lround(m.shiftX * 64.0)), FT_Pos(std::lround((height - m.shiftY) * 64.0)));
  renderInto(library_, outline, bitmap, width, height);
}

}  // namespace mattratest
