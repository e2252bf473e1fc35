// Builds small TrueType fonts byte by byte for the tests: a few glyphs with the
// tables the engine's reader needs, so that each case shows one rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mattratest {

struct TtPoint {
  int16_t x, y;
  bool on;
};

struct TtComponent {
  uint16_t glyph;
  int16_t dx, dy;
  bool pointNumbers = false;  // the arguments are point numbers, not offsets
  float scale = 1;            // one scale for both axes when not 1
};

struct TtGlyph {
  std::vector<std::vector<TtPoint>> contours;  // a simple glyph
  std::vector<TtComponent> components;         // a composite glyph when not empty
  bool emptyHeader = false;                    // numberOfContours 0 with a box
  uint16_t advance = 500;
};

struct TtCmapRecord {
  uint16_t platform, encoding;
  uint16_t format;  // 4, or another format number for a subtable of that format only
  std::map<uint16_t, uint16_t> map;  // code point to glyph (format 4)
};

class TrueTypeBuilder {
public:
  std::vector<TtGlyph> glyphs{TtGlyph{}};  // glyph 0 has no outline
  std::vector<TtCmapRecord> cmaps{{3, 1, 4, {}}};
  std::vector<std::pair<uint32_t, int16_t>> kernPairs;  // left << 16 | right, value
  uint16_t kernCoverage = 1;
  int16_t ascent = 800, descent = -200, lineGap = 0;

  std::vector<uint8_t> build() const {
    std::map<std::string, std::vector<uint8_t>> tables;
    std::vector<uint8_t> glyf, loca;
    for (const TtGlyph& g : glyphs) {
      put32(loca, uint32_t(glyf.size()));
      encodeGlyph(g, glyf);
      while (glyf.size() % 4)
        glyf.push_back(0);
    }
    put32(loca, uint32_t(glyf.size()));
    tables["glyf"] = glyf;
    tables["loca"] = loca;
    std::vector<uint8_t> head(54, 0);
    set16(head, 18, 1000);  // unitsPerEm
    set16(head, 50, 1);     // long loca
    tables["head"] = head;
    std::vector<uint8_t> hhea(36, 0);
    set16(hhea, 4, uint16_t(ascent));
    set16(hhea, 6, uint16_t(descent));
    set16(hhea, 8, uint16_t(lineGap));
    set16(hhea, 34, uint16_t(glyphs.size()));
    tables["hhea"] = hhea;
    std::vector<uint8_t> hmtx;
    for (const TtGlyph& g : glyphs) {
      put16(hmtx, g.advance);
      put16(hmtx, 0);
    }
    tables["hmtx"] = hmtx;
    std::vector<uint8_t> maxp(6, 0);
    set16(maxp, 4, uint16_t(glyphs.size()));
    tables["maxp"] = maxp;
    tables["cmap"] = encodeCmap();
    if (!kernPairs.empty())
      tables["kern"] = encodeKern();

    std::vector<uint8_t> font;
    put32(font, 0x00010000);
    put16(font, uint16_t(tables.size()));
    put16(font, 0);
    put16(font, 0);
    put16(font, 0);
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    std::vector<uint8_t> body;
    for (const auto& [tag, bytes] : tables) {
      font.insert(font.end(), tag.begin(), tag.end());
      put32(font, 0);
      put32(font, offset + uint32_t(body.size()));
      put32(font, uint32_t(bytes.size()));
      body.insert(body.end(), bytes.begin(), bytes.end());
      while (body.size() % 4)
        body.push_back(0);
    }
    font.insert(font.end(), body.begin(), body.end());
    return font;
  }

  static void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
  }
  static void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, uint16_t(x >> 16));
    put16(v, uint16_t(x));
  }
  static void set16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = uint8_t(x >> 8);
    v[at + 1] = uint8_t(x);
  }

private:
  void encodeGlyph(const TtGlyph& g, std::vector<uint8_t>& out) const {
    if (g.components.empty() && g.contours.empty() && !g.emptyHeader)
      return;  // no data at all
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const auto& c : g.contours)
      for (const TtPoint& p : c) {
        x0 = first ? p.x : std::min(x0, p.x);
        y0 = first ? p.y : std::min(y0, p.y);
        x1 = first ? p.x : std::max(x1, p.x);
        y1 = first ? p.y : std::max(y1, p.y);
        first = false;
      }
    if (g.emptyHeader) {
      x0 = 10;
      y0 = 20;
      x1 = 30;
      y1 = 40;
    }
    put16(out, g.components.empty() ? uint16_t(g.contours.size()) : 0xFFFF);
    put16(out, uint16_t(x0));
    put16(out, uint16_t(y0));
    put16(out, uint16_t(x1));
    put16(out, uint16_t(y1));
    if (!g.components.empty()) {
      for (size_t i = 0; i < g.components.size(); ++i) {
        const TtComponent& c = g.components[i];
        uint16_t flags = 1;  // word arguments
        if (!c.pointNumbers)
          flags |= 2;
        if (c.scale != 1)
          flags |= 8;
        if (i + 1 < g.components.size())
          flags |= 0x20;
        put16(out, flags);
        put16(out, c.glyph);
        put16(out, uint16_t(c.dx));
        put16(out, uint16_t(c.dy));
        if (c.scale != 1)
          put16(out, uint16_t(int16_t(c.scale * 16384)));
      }
      return;
    }
    uint16_t last = 0;
    for (const auto& c : g.contours) {
      last = uint16_t(last + c.size());
      put16(out, uint16_t(last - 1));
    }
    put16(out, 0);  // no instructions
    // Every point with its own flag and 16-bit deltas.
    for (const auto& c : g.contours)
      for (const TtPoint& p : c)
        out.push_back(p.on ? 1 : 0);
    int16_t x = 0, y = 0;
    for (const auto& c : g.contours)
      for (const TtPoint& p : c) {
        put16(out, uint16_t(p.x - x));
        x = p.x;
      }
    for (const auto& c : g.contours)
      for (const TtPoint& p : c) {
        put16(out, uint16_t(p.y - y));
        y = p.y;
      }
  }

  std::vector<uint8_t> encodeCmap() const {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, uint16_t(cmaps.size()));
    std::vector<std::vector<uint8_t>> subtables;
    uint32_t offset = uint32_t(4 + 8 * cmaps.size());
    for (const TtCmapRecord& r : cmaps) {
      std::vector<uint8_t> sub;
      if (r.format == 4) {
        // One segment per mapped code point, then the closing 0xFFFF segment.
        const uint16_t segments = uint16_t(r.map.size() + 1);
        put16(sub, 4);
        put16(sub, uint16_t(16 + 8 * segments));
        put16(sub, 0);
        put16(sub, uint16_t(2 * segments));
        put16(sub, 0);
        put16(sub, 0);
        put16(sub, 0);
        for (const auto& [cp, glyph] : r.map)
          put16(sub, cp);
        put16(sub, 0xFFFF);
        put16(sub, 0);
        for (const auto& [cp, glyph] : r.map)
          put16(sub, cp);
        put16(sub, 0xFFFF);
        for (const auto& [cp, glyph] : r.map)
          put16(sub, uint16_t(glyph - cp));
        put16(sub, 1);
        for (size_t i = 0; i < segments; ++i)
          put16(sub, 0);
      } else {
        put16(sub, r.format);
        for (int i = 0; i < 30; ++i)
          sub.push_back(0);
      }
      put16(out, r.platform);
      put16(out, r.encoding);
      put32(out, offset);
      offset += uint32_t(sub.size());
      subtables.push_back(sub);
    }
    for (const auto& sub : subtables)
      out.insert(out.end(), sub.begin(), sub.end());
    return out;
  }

  std::vector<uint8_t> encodeKern() const {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 0);
    put16(out, uint16_t(14 + 6 * kernPairs.size()));
    put16(out, kernCoverage);
    put16(out, uint16_t(kernPairs.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    for (const auto& [key, value] : kernPairs) {
      put32(out, key);
      put16(out, uint16_t(value));
    }
    return out;
  }
};

}  // namespace mattratest
