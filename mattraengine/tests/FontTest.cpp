// The font reader, the glyph rasteriser and the text layout, checked against
// FreeType on a TrueType and a CFF font of the system's font packages.
#include "mattraengine/tests/FreeTypePeer.h"
#include "mattraengine/tests/TrueTypeBuilder.h"
#include "mattraengine/text/FontCache.h"
#include "mattraengine/text/GlyphRaster.h"
#include "mattraengine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

using namespace mattra;
using namespace mattratest;

namespace {

const char* const kTrueType = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCff = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

struct LoadedFont {
  std::vector<uint8_t> bytes;
  FontReader reader;
  bool ok = false;
  explicit LoadedFont(const char* path) : bytes(readFile(path)) {
    ok = !bytes.empty() && initFontReader(reader, bytes.data(), uint32_t(bytes.size()), 0) == 1;
  }
};

class BothFonts : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(BothFonts, GlyphIndicesAdvancesAndBoxesAgreeWithFreeType) {
  LoadedFont font(GetParam());
  ASSERT_TRUE(font.ok);
  EXPECT_EQ(font.reader.isCff(), std::string(GetParam()).ends_with(".otf"));
  FreeTypePeer peer(font.bytes);
  ASSERT_TRUE(peer.valid());
  for (uint32_t cp : {uint32_t('A'), uint32_t('g'), uint32_t('@'), uint32_t(' '), 0xE9u /* é */, 0x20ACu /* € */,
                      0x10FFFFu}) {
    const int32_t glyph = findGlyphIndex(font.reader, int32_t(cp));
    EXPECT_EQ(uint32_t(glyph), peer.glyphIndex(cp)) << "code point " << cp;
    if (glyph == 0)
      continue;
    EXPECT_EQ(glyphAdvance(font.reader, glyph), peer.advance(uint32_t(glyph))) << "code point " << cp;
    GlyphBox box;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(peer.box(uint32_t(glyph), x0, y0, x1, y1));
    if (glyphBox(font.reader, glyph, box) && cp != ' ') {
      EXPECT_EQ(box.x0, x0) << "code point " << cp;
      EXPECT_EQ(box.y0, y0) << "code point " << cp;
      EXPECT_EQ(box.x1, x1) << "code point " << cp;
      EXPECT_EQ(box.y1, y1) << "code point " << cp;
    }
  }
}

// Signed area of an outline in font units by dense sampling of every segment.
double outlineArea(const OutlineVertex* v, int32_t count) {
  double area = 0, x = 0, y = 0;
  auto edge = [&](double nx, double ny) {
    area += (x * ny - nx * y) / 2;
    x = nx;
    y = ny;
  };
  for (int32_t i = 0; i < count; ++i) {
    if (v[i].kind == OutlineMove) {
      x = v[i].x;
      y = v[i].y;
      continue;
    }
    const double x0 = x, y0 = y;
    for (int k = 1; k <= 2000; ++k) {
      const double t = k / 2000.0, u = 1 - t;
      if (v[i].kind == OutlineQuad)
        edge(u * u * x0 + 2 * u * t * v[i].cx + t * t * v[i].x, u * u * y0 + 2 * u * t * v[i].cy + t * t * v[i].y);
      else if (v[i].kind == OutlineCubic)
        edge(u * u * u * x0 + 3 * u * u * t * v[i].cx + 3 * u * t * t * v[i].cx1 + t * t * t * v[i].x,
             u * u * u * y0 + 3 * u * u * t * v[i].cy + 3 * u * t * t * v[i].cy1 + t * t * t * v[i].y);
      else if (k == 2000)
        edge(v[i].x, v[i].y);
    }
  }
  return area;
}

TEST_P(BothFonts, RasterisedGlyphsMatchFreeTypeAndTheirExactArea) {
  LoadedFont font(GetParam());
  ASSERT_TRUE(font.ok);
  FreeTypePeer peer(font.bytes);
  struct Case {
    const char* what;
    float size, k0, k4;
  };
  const Case cases[] = {{"upright", 48, 0, 0}, {"small", 11, 0, 0}, {"sheared", 40, 0.3f, 0}, {"rotated", 40, 0.2f, -0.1f}};
  constexpr int kSize = 96;
  for (const Case& c : cases) {
    for (uint32_t cp : {uint32_t('H'), uint32_t('g'), uint32_t('@'), uint32_t('8')}) {
      SCOPED_TRACE(std::string(c.what) + " " + char(cp));
      const int32_t glyph = findGlyphIndex(font.reader, int32_t(cp));
      const float a = font.reader.unitScale * c.size;
      GlyphTransform transform{a * c.k0, a * c.k4, nullptr};
      font.reader.transform = &transform;
      const GlyphScale scale{a, a, 20.25f, 70.5f};
      OutlineVertex* outline = nullptr;
      const int32_t count = glyphOutline(font.reader, glyph, &outline);
      ASSERT_GT(count, 0);
      // Curves flattened finely, then rasterised by both: the same polygons
      // must give FreeType's coverage up to its 1/64 pixel grid.
      int32_t* lengths = nullptr;
      int32_t contours = 0;
      ContourPoint* points = flattenOutline(font.reader, outline, count, 0.01f / a, &lengths, contours);
      ASSERT_NE(points, nullptr);
      std::vector<std::vector<std::pair<double, double>>> polygons;
      for (int32_t k = 0, at = 0; k < contours; at += lengths[k++]) {
        polygons.emplace_back();
        for (int32_t i = 0; i < lengths[k]; ++i) {
          const ContourPoint& p = points[at + i];
          polygons.back().emplace_back((p.x * a + 20.25f) - p.y * a * c.k0, (70.5f - p.y * a) + p.x * a * c.k4);
        }
      }
      std::vector<uint8_t> fine(kSize * kSize, 0), peerFine(kSize * kSize, 0);
      GlyphBitmap bitmap{kSize, kSize, kSize, fine.data()};
      rasteriseContours(font.reader, bitmap, points, lengths, contours, scale, 0, 0);
      peer.drawPolygons(polygons, peerFine, kSize, kSize);
      freeFontMemory(font.reader, points);
      freeFontMemory(font.reader, lengths);
      // The text engine's own flatness of 0.35 pixels, against FreeType's
      // rendering of the glyph itself.
      std::vector<uint8_t> drawn(kSize * kSize, 0), peerGlyph(kSize * kSize, 0);
      drawGlyph(font.reader, drawn.data(), kSize, kSize, kSize, a, a, 20.25f, 70.5f, glyph);
      peer.draw(uint32_t(glyph), PeerGlyphMap{a, a, a * c.k0, a * c.k4, 20.25f, 70.5f}, peerGlyph, kSize, kSize);
      font.reader.transform = nullptr;
      int worstFine = 0, worstDrawn = 0;
      double sumFine = 0;
      for (size_t i = 0; i < fine.size(); ++i) {
        worstFine = std::max(worstFine, std::abs(int(fine[i]) - int(peerFine[i])));
        worstDrawn = std::max(worstDrawn, std::abs(int(drawn[i]) - int(peerGlyph[i])));
        sumFine += fine[i];
      }
      const double exact = std::fabs(outlineArea(outline, count)) * a * a * (1 - c.k0 * c.k4) * 255;
      freeFontMemory(font.reader, outline);
      EXPECT_LE(worstFine, 4);
      EXPECT_NEAR(sumFine, exact, 0.003 * exact);
      // Straight outlines need no flattening: the drawn glyph is FreeType's.
      EXPECT_LE(worstDrawn, cp == 'H' ? 4 : int(0.45 * 255));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, BothFonts, ::testing::Values(kTrueType, kCff),
                         [](const auto& info) { return std::string(info.param).ends_with(".otf") ? "Cff" : "TrueType"; });

TEST(GlyphRaster, CoverageIsScreenBlendedIntoThePixel) {
  struct Case {
    uint8_t pixel;
    float coverage;
    uint8_t expected;
  };
  const Case cases[] = {{77, 1.0f, 255}, {0, 0.5f, 128}, {128, 0.5f, 192}, {9, 0.0019f, 9},
                        {0, 0.002f, 1},  {200, 2.5f, 255}, {40, NAN, 40}};
  for (const Case& c : cases)
    EXPECT_EQ(blendCoverage(c.pixel, c.coverage), c.expected) << int(c.pixel) << " " << c.coverage;
}

TEST(GlyphRaster, ASquareCoversItsExactAreaAndAHoleStaysOpen) {
  // Contours in font units, drawn with scale 1: an outer square 2.5..7.5 and,
  // running the other way, an inner square 4..6.
  const OutlineVertex outline[] = {
      {25, 25, 0, 0, 0, 0, OutlineMove}, {75, 25, 0, 0, 0, 0, OutlineLine}, {75, 75, 0, 0, 0, 0, OutlineLine},
      {25, 75, 0, 0, 0, 0, OutlineLine}, {25, 25, 0, 0, 0, 0, OutlineLine}, {40, 40, 0, 0, 0, 0, OutlineMove},
      {40, 60, 0, 0, 0, 0, OutlineLine}, {60, 60, 0, 0, 0, 0, OutlineLine}, {60, 40, 0, 0, 0, 0, OutlineLine},
      {40, 40, 0, 0, 0, 0, OutlineLine}};
  FontReader reader;
  int32_t* lengths = nullptr;
  int32_t contours = 0;
  ContourPoint* points = flattenOutline(reader, outline, 10, 0.35f, &lengths, contours);
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(contours, 2);
  std::vector<uint8_t> pixels(10 * 10, 0);
  GlyphBitmap bitmap{10, 10, 10, pixels.data()};
  // y up in font units, row 0 at the top: py = 10 - y / 10.
  rasteriseContours(reader, bitmap, points, lengths, contours, GlyphScale{0.1f, 0.1f, 0, 10}, 0, 0);
  freeFontMemory(reader, points);
  freeFontMemory(reader, lengths);
  auto at = [&](int x, int y) { return int(pixels[size_t(y) * 10 + x]); };
  EXPECT_EQ(at(3, 3), 255);   // inside
  EXPECT_EQ(at(2, 3), 128);   // half covered by the left edge
  EXPECT_EQ(at(2, 2), 64);    // a quarter at the corner
  EXPECT_EQ(at(5, 5), 0);     // the hole
  EXPECT_EQ(at(0, 0), 0);
  const int total = std::accumulate(pixels.begin(), pixels.end(), 0);
  EXPECT_NEAR(total / 255.0, 25.0 - 4.0, 0.05);  // outer area minus the hole
}

TEST(FontReader, HostileBytesReadAsNothing) {
  const std::vector<uint8_t> font = readFile(kTrueType);
  ASSERT_FALSE(font.empty());
  FontReader reader;
  EXPECT_EQ(initFontReader(reader, font.data(), 200, 0), 0);  // tables past the end
  std::vector<uint8_t> noise(4096);
  for (size_t i = 0; i < noise.size(); ++i)
    noise[i] = uint8_t(i * 7919 + 13);
  std::memcpy(noise.data(), "\0\1\0\0", 4);
  EXPECT_EQ(initFontReader(reader, noise.data(), uint32_t(noise.size()), 0), 0);
  // A reader on the first bytes of a real face: lookups and outlines stay inside.
  ASSERT_EQ(initFontReader(reader, font.data(), uint32_t(font.size()), 0), 1);
  reader.length = 4000;
  OutlineVertex* outline = nullptr;
  for (int32_t glyph = 0; glyph < 300; ++glyph) {
    const int32_t count = glyphOutline(reader, glyph, &outline);
    freeFontMemory(reader, outline);
    EXPECT_GE(count, 0);
  }
  EXPECT_EQ(findGlyphIndex(reader, 'A'), 0);
}

TEST(FontCache, FacesOfACollectionShareOneCopyThatMovesWithATransfer) {
  // A collection of two faces, both pointing at the same single font.
  const std::vector<uint8_t> single = readFile(kTrueType);
  ASSERT_FALSE(single.empty());
  std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2};
  const uint32_t offset = 20;
  for (int face = 0; face < 2; ++face)
    for (int shift = 24; shift >= 0; shift -= 8)
      collection.push_back(uint8_t(offset >> shift));
  // The single font's tables are relative to its own start: shift the
  // directory's table offsets by where it now lies.
  std::vector<uint8_t> shifted = single;
  const uint32_t tables = (uint32_t(single[4]) << 8) | single[5];
  for (uint32_t t = 0; t < tables; ++t) {
    uint8_t* entry = shifted.data() + 12 + 16 * t + 8;
    uint32_t v = (uint32_t(entry[0]) << 24) | (uint32_t(entry[1]) << 16) | (uint32_t(entry[2]) << 8) | entry[3];
    v += offset;
    for (int i = 0; i < 4; ++i)
      entry[i] = uint8_t(v >> (24 - 8 * i));
  }
  collection.insert(collection.end(), shifted.begin(), shifted.end());
  const uint32_t length = uint32_t(collection.size());

  FontCache source, target;
  FontFace* first = acquireFontFace(source, nullptr, collection.data(), length, true, 42, 0);
  FontFace* second = acquireFontFace(source, nullptr, collection.data(), length, true, 42, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->ownsData, 1u);
  EXPECT_EQ(second->ownsData, 0u);
  EXPECT_EQ(first->reader.data, second->reader.data);
  EXPECT_NE(first->reader.data, collection.data());
  EXPECT_EQ(findGlyphIndex(second->reader, 'A'), findGlyphIndex(first->reader, 'A'));
  EXPECT_EQ(acquireFontFace(source, nullptr, nullptr, 0, false, 42, 1), second);
  // A single font asked for face 3 gives its only face.
  EXPECT_NE(acquireFontFace(source, nullptr, single.data(), uint32_t(single.size()), true, 7, 3), nullptr);
  // An unreadable font fails, and fails again at once without bytes.
  const uint8_t junk[16] = {};
  EXPECT_EQ(acquireFontFace(source, nullptr, junk, sizeof junk, true, 9, 0), nullptr);
  EXPECT_EQ(acquireFontFace(source, nullptr, nullptr, 0, false, 9, 0), nullptr);

  transferFontFaces(nullptr, target, source);
  EXPECT_EQ(acquireFontFace(source, nullptr, nullptr, 0, false, 42, 0), nullptr);
  EXPECT_EQ(acquireFontFace(target, nullptr, nullptr, 0, false, 42, 0), first);
  EXPECT_EQ(acquireFontFace(target, nullptr, nullptr, 0, false, 42, 1), second);
  releaseFontCache(nullptr, source);
  releaseFontCache(nullptr, target);
}

TEST(TextLayout, BoxesFollowAlignmentLinesAndTheMatrix) {
  LoadedFont font(kTrueType);
  ASSERT_TRUE(font.ok);
  const FontReader& r = font.reader;
  const int32_t ascent = fontAscent(r), descent = fontDescent(r), gap = fontLineGap(r);
  const uint32_t text[] = {'H', 'i'};
  const int32_t h = findGlyphIndex(r, 'H');
  GlyphBox hBox;
  glyphBox(r, h, hBox);
  const float size = 100;
  const double a = size / double(ascent - descent);
  TextLayout layout{size, 0, 1, 0, 0, 1, 30.0f, 200.0f, nullptr, 0, 0, 0};
  TextBox box = measureText(nullptr, font.reader, layout, text, 2);
  EXPECT_EQ(box.x0, int32_t(std::floor(30 + a * hBox.x0)));
  EXPECT_EQ(box.y0, int32_t(std::floor(200 - a * ascent)));
  EXPECT_EQ(box.y1, int32_t(std::ceil(200 + a * (ascent - descent + gap - ascent))));
  const int32_t width = textLineWidth(r, text, 2);
  EXPECT_EQ(box.x1, int32_t(std::ceil(30 + a * (hBox.x0 + width))));

  // Centred on tx within a pixel; a trailing new line adds a line.
  // Centred: the line's ink is centred where its first glyph's left edge
  // would start, tx + a xMin.
  layout.alignment = 1;
  box = measureText(nullptr, font.reader, layout, text, 2);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 30.0 + a * hBox.x0, 1.0);
  const uint32_t twoLines[] = {'H', 'i', '\n'};
  const TextBox tall = measureText(nullptr, font.reader, layout, twoLines, 3);
  EXPECT_NEAR(tall.y1 - tall.y0, 2 * a * (ascent - descent + gap), 2.0);

  // An empty text measures to its vertical range at x = tx.
  layout.alignment = 0;
  box = measureText(nullptr, font.reader, layout, text, 0);
  EXPECT_EQ(box.x0, 30);
  EXPECT_EQ(box.x1, 30);
}

TEST(TextLayout, DrawingTwiceScreenBlendsAndGlyphsOutsideCostNothing) {
  LoadedFont font(kCff);
  ASSERT_TRUE(font.ok);
  const uint32_t text[] = {'o', 'k'};
  std::vector<uint8_t> once(64 * 32, 0);
  TextLayout layout{24, 0, 1, 0, 0, 1, 4.0f, 24.0f, once.data(), 64, 32, 64};
  drawText(nullptr, font.reader, layout, text, 2);
  std::vector<uint8_t> twice = once;
  layout.pixels = twice.data();
  drawText(nullptr, font.reader, layout, text, 2);
  int partial = 0;
  for (size_t i = 0; i < once.size(); ++i) {
    const unsigned t = once[i];
    EXPECT_EQ(twice[i], uint8_t(t + t - ((t * t + 128 + ((t * t) >> 8)) >> 8)));
    partial += t > 0 && t < 255;
  }
  EXPECT_GT(partial, 10);
  std::vector<uint8_t> outside(64 * 32, 0);
  layout.pixels = outside.data();
  layout.tx = -500;
  drawText(nullptr, font.reader, layout, text, 2);
  EXPECT_EQ(std::accumulate(outside.begin(), outside.end(), 0), 0);
}

namespace {

std::vector<OutlineVertex> outlineOf(const std::vector<uint8_t>& font, int32_t glyph) {
  FontReader reader;
  EXPECT_EQ(initFontReader(reader, font.data(), uint32_t(font.size()), 0), 1);
  OutlineVertex* v = nullptr;
  const int32_t count = glyphOutline(reader, glyph, &v);
  std::vector<OutlineVertex> out(v, v + count);
  freeFontMemory(reader, v);
  return out;
}

struct V {
  uint8_t kind;
  int16_t x, y, cx, cy;
  bool operator==(const V&) const = default;
};

std::vector<V> simplified(const std::vector<OutlineVertex>& outline) {
  std::vector<V> out;
  for (const OutlineVertex& v : outline)
    out.push_back(V{v.kind, v.x, v.y, v.cx, v.cy});
  return out;
}

void PrintTo(const V& v, std::ostream* os) { *os << int(v.kind) << "(" << v.x << "," << v.y << " c " << v.cx << "," << v.cy << ")"; }

}  // namespace

TEST(TrueTypeOutlines, ContoursStartAndCloseAroundOffCurvePoints) {
  TrueTypeBuilder b;
  b.glyphs.push_back({{{{0, 0, false}, {100, 0, false}, {100, 100, true}, {0, 100, true}}}});
  b.glyphs.push_back({{{{0, 0, false}, {100, 0, true}, {100, 100, true}}}});
  b.glyphs.push_back({{{{-3, -3, false}, {-6, -6, false}, {10, 10, true}}}});
  const std::vector<uint8_t> font = b.build();
  // Two off-curve points: the contour starts at their midpoint.
  EXPECT_EQ(simplified(outlineOf(font, 1)),
            (std::vector<V>{{OutlineMove, 50, 0, 0, 0}, {OutlineQuad, 100, 100, 100, 0}, {OutlineLine, 0, 100, 0, 0},
                            {OutlineQuad, 50, 0, 0, 0}}));
  // Off then on: the on-curve point starts it, a curve through the first ends it.
  EXPECT_EQ(simplified(outlineOf(font, 2)),
            (std::vector<V>{{OutlineMove, 100, 0, 0, 0}, {OutlineLine, 100, 100, 0, 0}, {OutlineQuad, 100, 0, 0, 0}}));
  // Midpoints of odd negative sums round toward minus infinity.
  EXPECT_EQ(simplified(outlineOf(font, 3)).front(), (V{OutlineMove, -5, -5, 0, 0}));
}

TEST(TrueTypeOutlines, CompositesArePlacedAndBoundedGlyphsWithoutContoursAreEmpty) {
  TrueTypeBuilder b;
  b.glyphs.push_back({{{{0, 0, true}, {100, 0, true}, {100, 100, true}}}});                       // 1
  b.glyphs.push_back({{}, {{1, 10, 20}, {1, 500, 500, true}}});                                   // 2
  b.glyphs.push_back({{}, {{1, 10, 0, false, 0.5f}}});                                            // 3
  b.glyphs.push_back({{}, {{4, 0, 0}}});                                                          // 4: itself
  TtGlyph spread;
  for (int i = 0; i < 60; ++i)
    spread.components.push_back({5, 0, 0});
  b.glyphs.push_back(spread);                                                                     // 5: 60 of itself
  TtGlyph header;
  header.emptyHeader = true;
  b.glyphs.push_back(header);                                                                     // 6
  const std::vector<uint8_t> font = b.build();
  const std::vector<OutlineVertex> composite = outlineOf(font, 2);
  ASSERT_EQ(composite.size(), 8u);
  EXPECT_EQ((V{composite[1].kind, composite[1].x, composite[1].y, 0, 0}), (V{OutlineLine, 110, 20, 0, 0}));
  // Point-number arguments: placed at offset 0.
  EXPECT_EQ((V{composite[5].kind, composite[5].x, composite[5].y, 0, 0}), (V{OutlineLine, 100, 0, 0, 0}));
  const std::vector<OutlineVertex> scaled = outlineOf(font, 3);
  ASSERT_EQ(scaled.size(), 4u);
  EXPECT_EQ(scaled[2].x, 60);  // 0.5 x 100 + 10
  EXPECT_EQ(scaled[2].y, 50);
  // Composites that refer to themselves end, however many components they list.
  EXPECT_TRUE(outlineOf(font, 4).empty());
  EXPECT_TRUE(outlineOf(font, 5).empty());
  FontReader reader;
  ASSERT_EQ(initFontReader(reader, font.data(), uint32_t(font.size()), 0), 1);
  GlyphBox box;
  EXPECT_TRUE(glyphBox(reader, 6, box));
  EXPECT_EQ(box.x1, 30);
  EXPECT_TRUE(outlineOf(font, 6).empty());
  EXPECT_FALSE(glyphBox(reader, 0, box));  // no data: no box
}

TEST(TrueTypeOutlines, CharacterMapsAndKerningFollowTheirRecords) {
  struct Case {
    const char* what;
    std::vector<TtCmapRecord> cmaps;
    uint16_t kernCoverage;
    int32_t glyphOfA;
    int32_t kern;
  };
  const TtCmapRecord unicode{0, 3, 4, {{'A', 1}}}, windows{3, 1, 4, {{'A', 2}}}, variations{0, 5, 14, {}};
  const Case cases[] = {
      {"platform 3 after platform 0", {unicode, windows}, 1, 2, -40},
      {"platform 0 after platform 3", {windows, unicode}, 1, 1, -40},
      {"a variation subtable chosen last", {unicode, variations}, 1, 0, -40},
      {"cross-stream kerning is not read", {unicode}, 3, 1, 0},
  };
  for (const Case& c : cases) {
    TrueTypeBuilder b;
    b.glyphs.push_back({{{{0, 0, true}, {10, 0, true}, {10, 10, true}}}});
    b.glyphs.push_back(b.glyphs.back());
    b.cmaps = c.cmaps;
    b.kernPairs = {{(1u << 16) | 2u, -40}};
    b.kernCoverage = c.kernCoverage;
    const std::vector<uint8_t> font = b.build();
    FontReader reader;
    ASSERT_EQ(initFontReader(reader, font.data(), uint32_t(font.size()), 0), 1) << c.what;
    EXPECT_EQ(findGlyphIndex(reader, 'A'), c.glyphOfA) << c.what;
    EXPECT_EQ(findGlyphIndex(reader, 0x1F600), 0) << c.what;  // beyond format 4
    EXPECT_EQ(kernAdvance(reader, 1, 2), c.kern) << c.what;
    EXPECT_EQ(kernAdvance(reader, 2, 1), 0) << c.what;
  }
  TrueTypeBuilder none;
  none.cmaps = {{1, 0, 4, {{'A', 0}}}};  // a Macintosh record only
  const std::vector<uint8_t> font = none.build();
  FontReader reader;
  EXPECT_EQ(initFontReader(reader, font.data(), uint32_t(font.size()), 0), 0);
}
