// Outlines of fonts with a "CFF " table: the INDEX and DICT structures of the
// Compact Font Format and a Type 2 charstring interpreter that yields cubic
// outlines or glyph boxes. Reads go through ByteCursor, so none leaves the font.
#include "mattraengine/text/FontReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mattra {
namespace {

constexpr int32_t kCffSpan = 0x20000000;  // 512 MiB at most from the table's start
constexpr int kMaxOperands = 48;
constexpr int kMaxCallDepth = 10;
// Subroutines can call each other over and over; a run stops after this many
// operators, far more than any real glyph needs.
constexpr int kMaxOperators = 1 << 20;

int32_t readNumber(ByteCursor& c, uint8_t b0) {
  if (b0 >= 32 && b0 <= 246)
    return int32_t(b0) - 139;
  if (b0 >= 247 && b0 <= 250)
    return (int32_t(b0) - 247) * 256 + c.byte() + 108;
  if (b0 >= 251 && b0 <= 254)
    return -(int32_t(b0) - 251) * 256 - c.byte() - 108;
  if (b0 == 28)
    return static_cast<int32_t>(c.read(2));
  if (b0 == 29)
    return static_cast<int32_t>(c.read(4));
  return 0;
}

int32_t readCffInteger(ByteCursor& c) { return readNumber(c, c.byte()); }

ByteCursor readCffIndex(ByteCursor& c) {
  const int32_t start = c.cursor;
  const uint32_t count = c.read(2);
  if (count) {
    const int offSize = c.byte();
    c.skip(int64_t(offSize) * count);
    c.skip(int64_t(c.read(offSize)) - 1);
  }
  return c.range(start, int64_t(c.cursor) - start);
}

int32_t indexCount(ByteCursor index) {
  index.seek(0);
  return static_cast<int32_t>(index.read(2));
}

ByteCursor cffIndexEntry(ByteCursor index, int64_t i) {
  index.seek(0);
  const int64_t count = index.read(2);
  const int offSize = index.byte();
  if (i < 0)
    return ByteCursor{};
  index.skip(i * offSize);
  const int64_t start = index.read(offSize), end = index.read(offSize);
  return index.range(2 + (count + 1) * offSize + start, end - start);
}

ByteCursor cffDictOperands(ByteCursor dict, int32_t key) {
  dict.seek(0);
  while (dict.cursor < dict.size) {
    const int32_t start = dict.cursor;
    while (dict.peek() >= 28) {
      if (dict.byte() == 30) {
        while (dict.cursor < dict.size) {
          const uint8_t b = dict.byte();
          if ((b & 15) == 15 || b >= 240)
            break;
        }
      } else {
        dict.seek(dict.cursor - 1);
        readCffInteger(dict);
      }
    }
    const int32_t end = dict.cursor;
    int32_t op = dict.byte();
    if (op == 12)
      op = 256 + dict.byte();
    if (op == key)
      return dict.range(start, int64_t(end) - start);
  }
  return ByteCursor{};
}

void dictIntegers(ByteCursor dict, int32_t key, int count, int32_t* out) {
  ByteCursor operands = cffDictOperands(dict, key);
  for (int i = 0; i < count && operands.cursor < operands.size; ++i)
    out[i] = readCffInteger(operands);
}

ByteCursor privateSubroutines(ByteCursor cff, ByteCursor fontDict) {
  int32_t privateDict[2] = {0, 0};  // size, offset
  dictIntegers(fontDict, 18, 2, privateDict);
  if (!privateDict[0] || !privateDict[1])
    return ByteCursor{};
  int32_t subroutines = 0;
  dictIntegers(cff.range(privateDict[1], privateDict[0]), 19, 1, &subroutines);
  if (!subroutines)
    return ByteCursor{};
  cff.seek(int64_t(privateDict[1]) + subroutines);
  return readCffIndex(cff);
}

ByteCursor cidGlyphSubroutines(const FontReader& f, int32_t glyph) {
  ByteCursor select = f.fdSelect;
  select.seek(0);
  const uint8_t format = select.byte();
  int64_t fd = -1;
  if (format == 0) {
    select.seek(1 + int64_t(glyph));
    if (glyph >= 0 && select.cursor < select.size)
      fd = select.byte();
  } else if (format == 3) {
    const uint32_t ranges = select.read(2);
    int64_t first = select.read(2);
    for (uint32_t i = 0; i < ranges && select.cursor < select.size; ++i) {
      const uint8_t dict = select.byte();
      const int64_t end = select.read(2);
      if (glyph >= first && glyph < end) {
        fd = dict;
        break;
      }
      first = end;
    }
  }
  if (fd < 0)
    return ByteCursor{};
  return privateSubroutines(f.cff, cffIndexEntry(f.fontDicts, fd));
}

int16_t toVertex(float v) { return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0f, 32767.0f)); }

struct CharstringSink {
  bool boundsOnly = true;
  bool started = false;
  float firstX = 0, firstY = 0, x = 0, y = 0;
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  OutlineVertex* vertices = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;

  void track(float px, float py) {
    const int32_t ix = toVertex(px), iy = toVertex(py);
    if (!started) {
      minX = maxX = ix;
      minY = maxY = iy;
      started = true;
      return;
    }
    minX = std::min(minX, ix);
    maxX = std::max(maxX, ix);
    minY = std::min(minY, iy);
    maxY = std::max(maxY, iy);
  }
  void add(uint8_t kind, float px, float py, float cx = 0, float cy = 0, float cx1 = 0, float cy1 = 0) {
    if (boundsOnly) {
      track(px, py);
      if (kind == OutlineCubic) {
        track(cx, cy);
        track(cx1, cy1);
      }
    } else if (count < capacity) {
      vertices[count] = OutlineVertex{toVertex(px), toVertex(py), toVertex(cx), toVertex(cy), toVertex(cx1),
                                      toVertex(cy1), kind};
    }
    ++count;
  }
  void close() {
    if (x != firstX || y != firstY)
      add(OutlineLine, firstX, firstY);
  }
  void moveBy(float dx, float dy) {
    close();
    firstX = x = x + dx;
    firstY = y = y + dy;
    add(OutlineMove, x, y);
  }
  void lineBy(float dx, float dy) {
    x += dx;
    y += dy;
    add(OutlineLine, x, y);
  }
  void curveBy(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
    const float c1x = x + dx1, c1y = y + dy1, c2x = c1x + dx2, c2y = c1y + dy2;
    x = c2x + dx3;
    y = c2y + dy3;
    add(OutlineCubic, x, y, c1x, c1y, c2x, c2y);
  }
};

int32_t subroutineBias(int32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

bool runCharstring(const FontReader& f, int32_t glyph, CharstringSink& sink) {
  ByteCursor current = cffIndexEntry(f.charStrings, glyph);
  ByteCursor returns[kMaxCallDepth];
  int calls = 0;
  float s[kMaxOperands];
  int sp = 0;
  int32_t hints = 0;
  bool inHeader = true;
  ByteCursor local = f.localSubroutines;
  bool localLookedUp = false;
  for (int operators = 0; operators < kMaxOperators; ++operators) {
    if (current.cursor >= current.size)
      return false;
    const uint8_t b0 = current.byte();
    if (b0 == 28 || b0 >= 32) {
      if (sp >= kMaxOperands)
        return false;
      if (b0 == 255)
        s[sp++] = float(static_cast<int32_t>(current.read(4))) / 65536.0f;
      else
        s[sp++] = float(static_cast<int16_t>(readNumber(current, b0)));
      continue;
    }
    bool clearStack = true;
    switch (b0) {
    case 1: case 3: case 18: case 23:
      hints += sp / 2;
      break;
    case 19: case 20:
      if (inHeader)
        hints += sp / 2;
      inHeader = false;
      current.skip((int64_t(hints) + 7) / 8);
      break;
    case 21:
      if (sp < 2)
        return false;
      inHeader = false;
      sink.moveBy(s[sp - 2], s[sp - 1]);
      break;
    case 22:
      if (sp < 1)
        return false;
      inHeader = false;
      sink.moveBy(s[sp - 1], 0);
      break;
    case 4:
      if (sp < 1)
        return false;
      inHeader = false;
      sink.moveBy(0, s[sp - 1]);
      break;
    case 5:
      if (sp < 2)
        return false;
      for (int i = 0; i + 1 < sp; i += 2)
        sink.lineBy(s[i], s[i + 1]);
      break;
    case 6: case 7: {
      if (sp < 1)
        return false;
      bool horizontal = b0 == 6;
      for (int i = 0; i < sp; ++i, horizontal = !horizontal)
        horizontal ? sink.lineBy(s[i], 0) : sink.lineBy(0, s[i]);
      break;
    }
    case 8:
      if (sp < 6)
        return false;
      for (int i = 0; i + 5 < sp; i += 6)
        sink.curveBy(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
      break;
    case 24: {
      if (sp < 8)
        return false;
      int i = 0;
      for (; i + 5 < sp - 2; i += 6)
        sink.curveBy(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
      if (i + 1 >= sp)
        return false;
      sink.lineBy(s[i], s[i + 1]);
      break;
    }
    case 25: {
      if (sp < 8)
        return false;
      int i = 0;
      for (; i + 1 < sp - 6; i += 2)
        sink.lineBy(s[i], s[i + 1]);
      if (i + 5 >= sp)
        return false;
      sink.curveBy(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
      break;
    }
    case 26: case 27: {
      if (sp < 4)
        return false;
      int i = 0;
      float first = 0;
      if (sp & 1)
        first = s[i++];
      for (; i + 3 < sp; i += 4, first = 0) {
        if (b0 == 26)
          sink.curveBy(first, s[i], s[i + 1], s[i + 2], 0, s[i + 3]);
        else
          sink.curveBy(s[i], first, s[i + 1], s[i + 2], s[i + 3], 0);
      }
      break;
    }
    case 30: case 31: {
      if (sp < 4)
        return false;
      bool vertical = b0 == 30;
      for (int i = 0; i + 3 < sp; i += 4, vertical = !vertical) {
        const float e = sp - i == 5 ? s[i + 4] : 0;
        if (vertical)
          sink.curveBy(0, s[i], s[i + 1], s[i + 2], s[i + 3], e);
        else
          sink.curveBy(s[i], 0, s[i + 1], s[i + 2], e, s[i + 3]);
      }
      break;
    }
    case 10: case 29: {
      if (sp < 1 || calls >= kMaxCallDepth)
        return false;
      const float v = s[--sp];
      if (!(std::fabs(v) < 1e9f))
        return false;
      if (b0 == 10 && !localLookedUp && !f.fdSelect.empty()) {
        local = cidGlyphSubroutines(f, glyph);
        localLookedUp = true;
      }
      const ByteCursor& subroutines = b0 == 10 ? local : f.globalSubroutines;
      const int32_t count = indexCount(subroutines);
      const int64_t entry = int64_t(std::trunc(v)) + subroutineBias(count);
      if (subroutines.empty() || entry < 0 || entry >= count)
        return false;
      ByteCursor target = cffIndexEntry(subroutines, entry);
      if (target.empty())
        return false;
      returns[calls++] = current;
      current = target;
      clearStack = false;
      break;
    }
    case 11:
      if (calls == 0)
        return false;
      current = returns[--calls];
      clearStack = false;
      break;
    case 14:
      sink.close();
      return true;
    case 12: {
      const uint8_t b1 = current.byte();
      switch (b1) {
      case 34:
        if (sp < 7)
          return false;
        sink.curveBy(s[0], 0, s[1], s[2], s[3], 0);
        sink.curveBy(s[4], 0, s[5], -s[2], s[6], 0);
        break;
      case 35:
        if (sp < 13)
          return false;
        sink.curveBy(s[0], s[1], s[2], s[3], s[4], s[5]);
        sink.curveBy(s[6], s[7], s[8], s[9], s[10], s[11]);
        break;
      case 36:
        if (sp < 9)
          return false;
        sink.curveBy(s[0], s[1], s[2], s[3], s[4], 0);
        sink.curveBy(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
        break;
      case 37: {
        if (sp < 11)
          return false;
        const float dx = s[0] + s[2] + s[4] + s[6] + s[8], dy = s[1] + s[3] + s[5] + s[7] + s[9];
        float dx6, dy6;
        if (std::fabs(dx) > std::fabs(dy)) {
          dx6 = s[10];
          dy6 = -dy;
        } else {
          dx6 = -dx;
          dy6 = s[10];
        }
        sink.curveBy(s[0], s[1], s[2], s[3], s[4], s[5]);
        sink.curveBy(s[6], s[7], s[8], s[9], dx6, dy6);
        break;
      }
      default:
        return false;
      }
      break;
    }
    default:
      return false;
    }
    if (clearStack)
      sp = 0;
  }
  return false;
}

}  // namespace

bool setUpCff(FontReader& f, int32_t cffOffset) {
  if (cffOffset <= 0 || uint32_t(cffOffset) >= f.length)
    return false;
  ByteCursor cff{f.data + cffOffset, 0, static_cast<int32_t>(std::min<uint32_t>(f.length - cffOffset, kCffSpan))};
  cff.seek(cff.range(2, 1).empty() ? cff.size : cff.data[2]);
  readCffIndex(cff);  // names
  const ByteCursor topDict = cffIndexEntry(readCffIndex(cff), 0);
  readCffIndex(cff);  // strings
  const ByteCursor globals = readCffIndex(cff);
  int32_t charStrings = 0, charstringType = 2, fdArray = 0, fdSelect = 0;
  dictIntegers(topDict, 17, 1, &charStrings);
  dictIntegers(topDict, 256 + 6, 1, &charstringType);
  dictIntegers(topDict, 256 + 36, 1, &fdArray);
  dictIntegers(topDict, 256 + 37, 1, &fdSelect);
  if (charstringType != 2 || charStrings == 0)
    return false;
  f.cff = cff;
  f.globalSubroutines = globals;
  f.localSubroutines = privateSubroutines(cff, topDict);
  if (fdArray) {
    if (!fdSelect)
      return false;
    ByteCursor at = cff;
    at.seek(fdArray);
    f.fontDicts = readCffIndex(at);
    f.fdSelect = cff.range(fdSelect, int64_t(cff.size) - fdSelect);
  }
  ByteCursor at = cff;
  at.seek(charStrings);
  f.charStrings = readCffIndex(at);
  // A face without a single charstring has nothing to draw or measure.
  return !f.charStrings.empty();
}

int32_t cffGlyphOutline(const FontReader& f, int32_t glyph, OutlineVertex** vertices) {
  *vertices = nullptr;
  CharstringSink counting;
  if (!runCharstring(f, glyph, counting) || counting.count == 0)
    return 0;
  auto* out = static_cast<OutlineVertex*>(allocFontMemory(f, sizeof(OutlineVertex) * uint64_t(counting.count)));
  if (!out)
    return 0;
  CharstringSink output;
  output.boundsOnly = false;
  output.vertices = out;
  output.capacity = counting.count;
  runCharstring(f, glyph, output);
  *vertices = out;
  return std::min(output.count, counting.count);
}

bool cffGlyphBox(const FontReader& f, int32_t glyph, GlyphBox& box) {
  box = GlyphBox{};
  CharstringSink counting;
  if (!runCharstring(f, glyph, counting))
    return false;
  box = GlyphBox{counting.minX, counting.minY, counting.maxX, counting.maxY};
  return true;
}

}  // namespace mattra
