#include "mattraengine/text/FontReader.h"

#include "mattraengine/core/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mattra {

ByteCursor ByteCursor::range(int64_t start, int64_t length) const {
  if (start < 0 || length < 0 || start > size || length > size - start)
    return ByteCursor{};
  return ByteCursor{data + start, 0, static_cast<int32_t>(length)};
}

uint8_t fontU8(const FontReader& f, int64_t at) { return at >= 0 && at < int64_t(f.length) ? f.data[at] : 0; }
uint16_t fontU16(const FontReader& f, int64_t at) {
  return static_cast<uint16_t>((fontU8(f, at) << 8) | fontU8(f, at + 1));
}
int16_t fontS16(const FontReader& f, int64_t at) { return static_cast<int16_t>(fontU16(f, at)); }
uint32_t fontU32(const FontReader& f, int64_t at) { return (uint32_t(fontU16(f, at)) << 16) | fontU16(f, at + 2); }

void* allocFontMemory(const FontReader& f, uint64_t bytes) {
  return engineAlloc(f.transform ? f.transform->context : nullptr, bytes, 64);
}

void freeFontMemory(const FontReader& f, void* memory) {
  engineFree(f.transform ? f.transform->context : nullptr, memory);
}

int isFontSignature(const uint8_t* b, uint32_t length) {
  if (!b || length < 4)
    return 0;
  static const uint8_t signatures[5][4] = {
      {'1', 0, 0, 0}, {'t', 'y', 'p', '1'}, {'O', 'T', 'T', 'O'}, {0, 1, 0, 0}, {'t', 'r', 'u', 'e'}};
  for (const auto& s : signatures)
    if (std::memcmp(b, s, 4) == 0)
      return 1;
  return 0;
}

int32_t findTable(const uint8_t* bytes, uint32_t length, int32_t faceOffset, const char tag[4]) {
  FontReader f;
  f.data = bytes;
  f.length = length;
  const uint32_t tables = fontU16(f, int64_t(faceOffset) + 4);
  for (uint32_t i = 0; i < tables; ++i) {
    const int64_t record = int64_t(faceOffset) + 12 + 16 * int64_t(i);
    if (record + 16 > int64_t(length))
      break;
    if (std::memcmp(bytes + record, tag, 4) == 0) {
      const uint32_t offset = fontU32(f, record + 8);
      // Offsets are kept as signed 32-bit; one that does not point into the
      // bytes is a table the face does not have.
      return offset < length && offset <= 0x7FFFFFFFu ? static_cast<int32_t>(offset) : 0;
    }
  }
  return 0;
}

int initFontReader(FontReader& f, const uint8_t* bytes, uint32_t length, int32_t faceOffset) {
  f.data = bytes;
  f.length = length;
  f.faceOffset = faceOffset;
  f.cff = f.charStrings = f.globalSubroutines = f.localSubroutines = f.fontDicts = f.fdSelect = ByteCursor{};
  if (!bytes || faceOffset < 0 || uint32_t(faceOffset) >= length)
    return 0;
  const int32_t cmap = findTable(bytes, length, faceOffset, "cmap");
  f.loca = findTable(bytes, length, faceOffset, "loca");
  f.head = findTable(bytes, length, faceOffset, "head");
  f.glyf = findTable(bytes, length, faceOffset, "glyf");
  f.hhea = findTable(bytes, length, faceOffset, "hhea");
  f.hmtx = findTable(bytes, length, faceOffset, "hmtx");
  f.kern = findTable(bytes, length, faceOffset, "kern");
  if (!cmap || !f.head || !f.hhea || !f.hmtx)
    return 0;
  if (f.glyf) {
    if (!f.loca)
      return 0;
  } else {
    const int32_t cff = findTable(bytes, length, faceOffset, "CFF ");
    if (!cff || !setUpCff(f, cff))
      return 0;
  }
  const int32_t maxp = findTable(bytes, length, faceOffset, "maxp");
  f.glyphCount = maxp ? fontU16(f, int64_t(maxp) + 4) : 0xFFFF;

  f.characterMap = 0;
  const uint32_t records = fontU16(f, int64_t(cmap) + 2);
  for (uint32_t i = 0; i < records; ++i) {
    const int64_t record = int64_t(cmap) + 4 + 8 * int64_t(i);
    if (record + 8 > int64_t(length))
      break;
    const uint16_t platform = fontU16(f, record), encoding = fontU16(f, record + 2);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
      const int64_t subtable = int64_t(cmap) + fontU32(f, record + 4);
      f.characterMap = subtable < int64_t(length) ? static_cast<int32_t>(subtable) : -1;
    }
  }
  if (f.characterMap == 0)
    return 0;
  f.indexToLocFormat = fontU16(f, int64_t(f.head) + 50);
  const int32_t range = int32_t(fontS16(f, int64_t(f.hhea) + 4)) - int32_t(fontS16(f, int64_t(f.hhea) + 6));
  f.unitScale = range != 0 ? 1.0f / float(range) : 0.0f;
  return 1;
}

int32_t findGlyphIndex(const FontReader& f, int32_t c) {
  const int64_t m = f.characterMap;
  if (m <= 0)
    return 0;
  switch (fontU16(f, m)) {
  case 0: {
    const int64_t entries = int64_t(fontU16(f, m + 2)) - 6;
    return c >= 0 && c < entries ? fontU8(f, m + 6 + c) : 0;
  }
  case 6: {
    const int64_t first = fontU16(f, m + 6), count = fontU16(f, m + 8);
    return c >= first && c < first + count ? fontU16(f, m + 10 + 2 * (c - first)) : 0;
  }
  case 4: {
    if (c < 0 || c > 0xFFFF)
      return 0;
    const int64_t segments = fontU16(f, m + 6) / 2;
    const int64_t endCodes = m + 14, startCodes = endCodes + 2 * segments + 2;
    const int64_t deltas = startCodes + 2 * segments, rangeOffsets = deltas + 2 * segments;
    // The first segment whose end code is not below c.
    int64_t low = 0, high = segments;
    while (low < high) {
      const int64_t mid = (low + high) / 2;
      if (fontU16(f, endCodes + 2 * mid) < c)
        low = mid + 1;
      else
        high = mid;
    }
    if (low >= segments)
      return 0;
    const int32_t start = fontU16(f, startCodes + 2 * low);
    if (c < start)
      return 0;
    const uint16_t delta = fontU16(f, deltas + 2 * low);
    const int64_t rangeOffsetAt = rangeOffsets + 2 * low;
    const uint16_t rangeOffset = fontU16(f, rangeOffsetAt);
    if (rangeOffset == 0)
      return (c + delta) & 0xFFFF;
    const uint16_t glyph = fontU16(f, rangeOffsetAt + rangeOffset + 2 * int64_t(c - start));
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
  }
  case 12:
  case 13: {
    const uint32_t groups = fontU32(f, m + 12);
    if (groups == 0 || groups >= 0x80000000u)
      return 0;
    int64_t low = 0, high = groups;
    while (low < high) {
      const int64_t mid = (low + high) / 2;
      const int64_t group = m + 16 + 12 * mid;
      const int64_t first = fontU32(f, group), last = fontU32(f, group + 4);
      if (c < first)
        high = mid;
      else if (c > last)
        low = mid + 1;
      else {
        const uint32_t glyph = fontU32(f, group + 8);
        return static_cast<int32_t>(fontU16(f, m) == 12 ? glyph + uint32_t(c - first) : glyph);
      }
    }
    return 0;
  }
  default:
    return 0;
  }
}

int32_t glyphDataOffset(const FontReader& f, int32_t g) {
  if (g < 0 || g >= f.glyphCount || f.indexToLocFormat >= 2 || f.isCff())
    return -1;
  int64_t first, next;
  if (f.indexToLocFormat == 0) {
    first = int64_t(fontU16(f, int64_t(f.loca) + 2 * int64_t(g))) * 2;
    next = int64_t(fontU16(f, int64_t(f.loca) + 2 * int64_t(g) + 2)) * 2;
  } else {
    first = fontU32(f, int64_t(f.loca) + 4 * int64_t(g));
    next = fontU32(f, int64_t(f.loca) + 4 * int64_t(g) + 4);
  }
  const int64_t at = int64_t(f.glyf) + first;
  if (first == next || at >= int64_t(f.length))
    return -1;
  return static_cast<int32_t>(at);
}

bool glyphBox(const FontReader& f, int32_t glyph, GlyphBox& box) {
  box = GlyphBox{};
  if (f.isCff())
    return cffGlyphBox(f, glyph, box);
  const int32_t at = glyphDataOffset(f, glyph);
  if (at < 0)
    return false;
  box.x0 = fontS16(f, int64_t(at) + 2);
  box.y0 = fontS16(f, int64_t(at) + 4);
  box.x1 = fontS16(f, int64_t(at) + 6);
  box.y1 = fontS16(f, int64_t(at) + 8);
  return true;
}

namespace {

// Bounds of one outline request: composite glyphs may refer to one another, so
// their nesting and the components they visit in all are limited.
struct OutlineBudget {
  int components = 4096;
  int64_t vertices = 1 << 20;
};

constexpr int kMaxCompositeDepth = 16;

int16_t toS16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

class VertexWriter {
public:
  VertexWriter(OutlineVertex* out, int32_t capacity) : out_(out), capacity_(capacity) {}
  void put(uint8_t kind, int32_t x, int32_t y, int32_t cx = 0, int32_t cy = 0) {
    if (count_ >= capacity_)
      return;
    out_[count_++] = OutlineVertex{toS16(x), toS16(y), toS16(cx), toS16(cy), 0, 0, kind};
  }
  int32_t count() const { return count_; }

private:
  OutlineVertex* out_;
  int32_t capacity_;
  int32_t count_ = 0;
};

struct RawPoint {
  int16_t x, y;
  uint8_t flags;
};

int32_t simpleGlyph(const FontReader& f, int64_t at, int32_t contours, OutlineVertex** result, OutlineBudget& budget) {
  const int64_t endPoints = at + 10;
  const int32_t points = int32_t(fontU16(f, endPoints + 2 * int64_t(contours - 1))) + 1;
  if (points > budget.vertices)
    return 0;
  const int64_t instructions = fontU16(f, endPoints + 2 * int64_t(contours));
  int64_t p = endPoints + 2 * int64_t(contours) + 2 + instructions;
  auto* raw = static_cast<RawPoint*>(allocFontMemory(f, sizeof(RawPoint) * uint64_t(points)));
  const int32_t capacity = points + 2 * contours;
  auto* out = static_cast<OutlineVertex*>(allocFontMemory(f, sizeof(OutlineVertex) * uint64_t(capacity)));
  if (!raw || !out) {
    freeFontMemory(f, raw);
    freeFontMemory(f, out);
    return 0;
  }
  for (int32_t i = 0; i < points;) {
    const uint8_t flags = fontU8(f, p++);
    int32_t repeat = (flags & 8) ? fontU8(f, p++) : 0;
    raw[i++].flags = flags;
    for (; repeat > 0 && i < points; --repeat)
      raw[i++].flags = flags;
  }
  int32_t x = 0;
  for (int32_t i = 0; i < points; ++i) {
    const uint8_t flags = raw[i].flags;
    if (flags & 2) {
      const int32_t d = fontU8(f, p++);
      x += (flags & 16) ? d : -d;
    } else if (!(flags & 16)) {
      x += fontS16(f, p);
      p += 2;
    }
    raw[i].x = static_cast<int16_t>(x);
  }
  int32_t y = 0;
  for (int32_t i = 0; i < points; ++i) {
    const uint8_t flags = raw[i].flags;
    if (flags & 4) {
      const int32_t d = fontU8(f, p++);
      y += (flags & 32) ? d : -d;
    } else if (!(flags & 32)) {
      y += fontS16(f, p);
      p += 2;
    }
    raw[i].y = static_cast<int16_t>(y);
  }

  VertexWriter w(out, capacity);
  bool startOff = false, pending = false;
  int32_t sx = 0, sy = 0, scx = 0, scy = 0, pcx = 0, pcy = 0;
  auto close = [&] {
    if (startOff) {
      if (pending)
        w.put(OutlineQuad, (pcx + scx) >> 1, (pcy + scy) >> 1, pcx, pcy);
      w.put(OutlineQuad, sx, sy, scx, scy);
    } else if (pending) {
      w.put(OutlineQuad, sx, sy, pcx, pcy);
    } else {
      w.put(OutlineLine, sx, sy);
    }
  };
  int32_t contour = 0, nextStart = 0;
  for (int32_t i = 0; i < points; ++i) {
    const RawPoint& q = raw[i];
    const bool on = q.flags & 1;
    if (i == nextStart) {
      if (i != 0)
        close();
      nextStart = contour < contours ? int32_t(fontU16(f, endPoints + 2 * int64_t(contour))) + 1 : -1;
      ++contour;
      startOff = !on;
      if (on) {
        sx = q.x;
        sy = q.y;
      } else {
        scx = q.x;
        scy = q.y;
        if (i + 1 < points && !(raw[i + 1].flags & 1)) {
          sx = (q.x + raw[i + 1].x) >> 1;
          sy = (q.y + raw[i + 1].y) >> 1;
        } else if (i + 1 < points) {
          sx = raw[i + 1].x;
          sy = raw[i + 1].y;
          ++i;
        } else {
          sx = q.x;
          sy = q.y;
        }
      }
      w.put(OutlineMove, sx, sy);
      pending = false;
      continue;
    }
    if (!on) {
      if (pending)
        w.put(OutlineQuad, (pcx + q.x) >> 1, (pcy + q.y) >> 1, pcx, pcy);
      pcx = q.x;
      pcy = q.y;
      pending = true;
    } else {
      if (pending)
        w.put(OutlineQuad, q.x, q.y, pcx, pcy);
      else
        w.put(OutlineLine, q.x, q.y);
      pending = false;
    }
  }
  if (points > 0)
    close();
  freeFontMemory(f, raw);
  if (w.count() == 0) {
    freeFontMemory(f, out);
    return 0;
  }
  budget.vertices -= w.count();
  *result = out;
  return w.count();
}

int32_t outlineOf(const FontReader& f, int32_t glyph, OutlineVertex** result, OutlineBudget& budget, int depth);

int32_t compositeGlyph(const FontReader& f, int64_t at, OutlineVertex** result, OutlineBudget& budget, int depth) {
  if (depth >= kMaxCompositeDepth)
    return 0;
  OutlineVertex* all = nullptr;
  int32_t total = 0, capacity = 0;
  int64_t p = at + 10;
  for (bool more = true; more;) {
    if (--budget.components < 0) {
      freeFontMemory(f, all);
      return 0;
    }
    const uint16_t flags = fontU16(f, p);
    const int32_t component = fontU16(f, p + 2);
    p += 4;
    float e, fy;
    if (flags & 1) {
      e = fontS16(f, p);
      fy = fontS16(f, p + 2);
      p += 4;
    } else {
      e = static_cast<int8_t>(fontU8(f, p));
      fy = static_cast<int8_t>(fontU8(f, p + 1));
      p += 2;
    }
    if (!(flags & 2))
      e = fy = 0;  // point numbers: matching is not done
    float a = 1, b = 0, c = 0, d = 1;
    bool identity = true;
    if (flags & 8) {
      a = d = fontS16(f, p) / 16384.0f;
      p += 2;
      identity = false;
    } else if (flags & 0x40) {
      a = fontS16(f, p) / 16384.0f;
      d = fontS16(f, p + 2) / 16384.0f;
      p += 4;
      identity = false;
    } else if (flags & 0x80) {
      a = fontS16(f, p) / 16384.0f;
      b = fontS16(f, p + 2) / 16384.0f;
      c = fontS16(f, p + 4) / 16384.0f;
      d = fontS16(f, p + 6) / 16384.0f;
      p += 8;
      identity = false;
    }
    more = flags & 0x20;
    OutlineVertex* part = nullptr;
    const int32_t count = outlineOf(f, component, &part, budget, depth + 1);
    if (count <= 0)
      continue;
    for (int32_t i = 0; i < count; ++i) {
      OutlineVertex& v = part[i];
      if (identity) {
        v.x = toS16(int64_t(std::trunc(float(v.x) + e)));
        v.y = toS16(int64_t(std::trunc(float(v.y) + fy)));
        v.cx = toS16(int64_t(std::trunc(float(v.cx) + e)));
        v.cy = toS16(int64_t(std::trunc(float(v.cy) + fy)));
      } else {
        // Scaled components are placed as OpenType composes them: the 2 by 2
        // part applies to the component's points, the offset is added after.
        const float x = v.x, y = v.y, cx = v.cx, cy = v.cy;
        v.x = toS16(int64_t(std::trunc(a * x + c * y + e)));
        v.y = toS16(int64_t(std::trunc(b * x + d * y + fy)));
        v.cx = toS16(int64_t(std::trunc(a * cx + c * cy + e)));
        v.cy = toS16(int64_t(std::trunc(b * cx + d * cy + fy)));
      }
    }
    if (total + count > capacity) {
      // Grown by doubling, so that many components cost linear copying.
      const int32_t grown = std::max(total + count, 2 * capacity);
      auto* joined = static_cast<OutlineVertex*>(allocFontMemory(f, sizeof(OutlineVertex) * uint64_t(grown)));
      if (!joined) {
        freeFontMemory(f, part);
        freeFontMemory(f, all);
        return 0;
      }
      if (total)
        std::memcpy(joined, all, sizeof(OutlineVertex) * uint64_t(total));
      freeFontMemory(f, all);
      all = joined;
      capacity = grown;
    }
    std::memcpy(all + total, part, sizeof(OutlineVertex) * uint64_t(count));
    freeFontMemory(f, part);
    total += count;
  }
  *result = all;
  return total;
}

int32_t outlineOf(const FontReader& f, int32_t glyph, OutlineVertex** result, OutlineBudget& budget, int depth) {
  *result = nullptr;
  const int32_t at = glyphDataOffset(f, glyph);
  if (at < 0)
    return 0;
  const int32_t contours = fontS16(f, at);
  if (contours > 0)
    return simpleGlyph(f, at, contours, result, budget);
  if (contours == -1)
    return compositeGlyph(f, at, result, budget, depth);
  return 0;
}

}  // namespace

int32_t glyphOutline(const FontReader& f, int32_t glyph, OutlineVertex** vertices) {
  *vertices = nullptr;
  if (f.isCff())
    return cffGlyphOutline(f, glyph, vertices);
  OutlineBudget budget;
  return outlineOf(f, glyph, vertices, budget, 0);
}

int32_t kernAdvance(const FontReader& f, int32_t left, int32_t right) {
  const int64_t k = f.kern;
  if (!k || fontU16(f, k + 2) == 0 || fontU16(f, k + 8) != 1)
    return 0;
  const uint32_t key = (uint32_t(left) << 16) | (uint32_t(right) & 0xFFFF);
  int64_t low = 0, high = fontU16(f, k + 10);
  while (low < high) {
    const int64_t mid = (low + high) / 2;
    const uint32_t pair = fontU32(f, k + 18 + 6 * mid);
    if (key < pair)
      high = mid;
    else if (key > pair)
      low = mid + 1;
    else
      return fontS16(f, k + 22 + 6 * mid);
  }
  return 0;
}

int32_t fontAscent(const FontReader& f) { return fontS16(f, int64_t(f.hhea) + 4); }
int32_t fontDescent(const FontReader& f) { return fontS16(f, int64_t(f.hhea) + 6); }
int32_t fontLineGap(const FontReader& f) { return fontS16(f, int64_t(f.hhea) + 8); }

int32_t glyphAdvance(const FontReader& f, int32_t glyph) {
  const int32_t longMetrics = fontU16(f, int64_t(f.hhea) + 34);
  if (longMetrics == 0 || glyph < 0)
    return 0;
  const int32_t entry = std::min(glyph, longMetrics - 1);
  return fontU16(f, int64_t(f.hmtx) + 4 * int64_t(entry));
}

}  // namespace mattra
