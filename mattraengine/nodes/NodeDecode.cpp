#include "mattraengine/nodes/NodeDecode.h"

#include "mattraengine/core/RenderJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mattra {
namespace {

// The value stream of a record; words past the block's end read as 0.
class Stream {
public:
  Stream(const uint8_t* p, uint64_t available) : p_(p), available_(available) {}
  uint32_t word() {
    uint32_t w = 0;
    if (pos_ + 4 <= available_)
      w = readLe<uint32_t>(p_ + pos_);
    pos_ += 4;
    return w;
  }
  float real() {
    const uint32_t w = word();
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
  void seek(uint64_t at) { pos_ = at; }

private:
  const uint8_t* p_;
  uint64_t available_;
  uint64_t pos_ = 0;
};

uint32_t bits(uint8_t byte, int low, int count) { return (byte >> low) & ((1u << count) - 1); }

// Value sources: 1 constant, 3 four bytes / 255 for byte colours, 0 default.
// Computed values (2) need code the engine does not run: they take the default
// and consume their word.
float scalar(Stream& s, uint32_t source, float fallback) {
  switch (source) {
  case 1: return s.real();
  case 2: s.word(); return fallback;
  default: return fallback;
  }
}

void colour(Stream& s, uint32_t source, bool four, bool bytesAllowed, const float fallback[4], float out[4]) {
  std::memcpy(out, fallback, 16);
  if (source == 1) {
    if (four)
      for (int i = 0; i < 4; ++i)
        out[i] = s.real();
    else
      out[0] = out[1] = out[2] = out[3] = s.real();
  } else if (source == 2) {
    s.word();
  } else if (source == 3 && bytesAllowed) {
    const uint32_t w = s.word();
    for (int i = 0; i < 4; ++i)
      out[i] = float((w >> (8 * i)) & 0xFF) / 255.0f;
  }
}

void writeSystemValues(CodeContext& code, const NodeParams& p) {
  const float values[4] = {float(1u << p.log2Width()), float(1u << p.log2Height()), float(p.log2Width()),
                           float(p.log2Height())};
  std::memcpy(&code.valueArea[1], values, 16);
}

void readSizeAndRegion(Stream& s, CodeContext& code, bool computedSize, bool hasRegion, NodeParams& p) {
  if (computedSize)
    s.word();  // computed by code, which the engine does not run: the record's size stays
  if (hasRegion) {
    const uint32_t a = s.word(), b = s.word();
    p.region[0] = int32_t(a & 0xFFFF);
    p.region[1] = int32_t(a >> 16);
    p.region[2] = int32_t(b & 0xFFFF);
    p.region[3] = int32_t(b >> 16);
    p.formatFlags |= 0x10;
  }
  const uint32_t w = std::min<uint32_t>(p.log2Width(), code.maxLog2Width);
  const uint32_t h = std::min<uint32_t>(p.log2Height(), code.maxLog2Height);
  p.size = static_cast<uint8_t>((w << 4) | h);
  writeSystemValues(code, p);
}

// The node's scale pair: constant (two floats), computed (one code word, the
// default stays) or the default (1, 1).
void readScale(Stream& s, uint32_t source, NodeParams& p) {
  if (source == 1) {
    p.scale[0] = s.real();
    p.scale[1] = s.real();
  } else if (source == 2) {
    s.word();
  }
}

uint32_t ref(const uint8_t* r, uint64_t available, uint32_t offset) {
  return offset + 4 <= available ? readLe<uint32_t>(r + offset) : 0;
}

// True when the value-area slot holds what the host set for an input of this
// type: only such slots may be read as the host's pointers.
bool hostValueSlot(const Handle& h, uint32_t slot, uint32_t type) {
  for (uint32_t i = 0; i < h.view.inputCount; ++i) {
    const InputRecord r = h.inputRecord(i);
    if (r.valueIndex == slot && r.valueType() == type)
      return true;
  }
  return false;
}

// Texts the host hands in are zero-terminated; a scan ends here regardless.
constexpr uint32_t kMaxTextLength = 1u << 20;

void decodeText(const Handle& h, CodeContext& code, const uint8_t* r, uint64_t available, uint8_t b2, uint8_t b3,
                uint8_t b4, Stream& s, NodeParams& p) {
  TextParams& t = p.text;
  const bool four = p.kind == 35;
  p.format = static_cast<uint8_t>(bits(b2, 3, 2));
  p.tiling = bits(b4, 0, 2);
  t.backgroundInput = bits(b3, 6, 2) == 3;
  s.seek(t.backgroundInput ? 20 : 16);
  readSizeAndRegion(s, code, bits(b2, 0, 1), bits(b2, 1, 1), p);
  const uint64_t slots = code.valueAreaBytes / 4;
  const uint32_t textWord = ref(r, available, 8), fontWord = ref(r, available, 12);
  if (bits(b4, 3, 1)) {
    // A text the host set: a pointer to zero-terminated code points.
    if (textWord + 2ull <= slots && hostValueSlot(h, textWord, MATTRA_STRING)) {
      const uint32_t* text = nullptr;
      std::memcpy(&text, code.valueArea + textWord, sizeof(text));
      uint32_t count = 0;
      while (text && count < kMaxTextLength && text[count] != 0)
        ++count;
      t.text = text;
      t.count = count;
    }
  } else if (uint64_t(textWord) + 4 <= code.dataSize) {
    const uint32_t count = readLe<uint32_t>(code.dataBlock + textWord);
    t.text = reinterpret_cast<const uint32_t*>(code.dataBlock + textWord + 4);
    t.count = static_cast<uint32_t>(std::min<uint64_t>(count, (code.dataSize - textWord - 4) / 4));
  }
  if (bits(b4, 2, 1)) {
    if (fontWord + 2ull <= slots) {
      t.fontId = code.valueArea[fontWord];
      t.faceIndex = static_cast<int32_t>(code.valueArea[fontWord + 1]);
    }
  } else if (uint64_t(fontWord) + 8 <= code.dataSize) {
    t.fontId = readLe<uint32_t>(code.dataBlock + fontWord);
    t.faceIndex = available >= 8 ? readLe<uint16_t>(r + 6) : 0;
    t.fontBytes = code.dataBlock + fontWord + 8;
    t.fontLength = static_cast<uint32_t>(std::min<uint64_t>(code.dataSize - fontWord - 8, UINT32_MAX));
  }
  static const float opaqueBlack[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
  const uint32_t background = bits(b3, 6, 2);
  if (!t.backgroundInput)
    colour(s, background, four, false, opaqueBlack, t.background);
  colour(s, bits(b3, 4, 2), four, four, white, t.colour);
  if (!four) {
    t.background[3] = t.colour[3] = 1;
  }
  static const float identity[4] = {1, 0, 0, 1};
  colour(s, bits(b3, 2, 2), true, false, identity, t.m);
  const uint32_t position = bits(b3, 0, 2);
  if (position == 1) {
    t.position[0] = s.real();
    t.position[1] = s.real();
  } else if (position == 2) {
    s.word();
  }
  t.size = scalar(s, bits(b4, 6, 2), 0.25f);
  const uint32_t alignment = bits(b4, 4, 2);
  t.alignment = alignment == 3 ? (s.word(), 0) : static_cast<int32_t>(alignment);
}

}  // namespace

bool hasRenderer(uint32_t kind) {
  switch (kind) {
  case 2: case 3: case 4: case 5: case 6: case 7: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 24:
  case 25: case 26: case 27: case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 37: case 38: case 39: case 40:
  case 41: case 42: case 43:
    return true;
  default:
    return false;
  }
}

void decodeNode(const Handle& h, uint32_t node, CodeContext& code, NodeParams& p) {
  std::memset(&p, 0, sizeof(p));
  const uint8_t* r = h.view.nodeRecord(node);
  const uint64_t available = h.view.nodeRecordSpan(node);
  const uint8_t b2 = r[2], b3 = r[3];
  const uint8_t b4 = available > 4 ? r[4] : 0;
  p.kind = r[0] & 0x7F;
  p.size = r[1];
  p.formatFlags = static_cast<uint8_t>(bits(b2, 5, 3));
  p.scale[0] = p.scale[1] = 1.0f;
  uint32_t count = 0;
  const uint32_t* inputs = nullptr;
  {
    const NodeSlot& slot = h.nodes[node];
    count = std::min<uint32_t>(slot.inputCount(), 3);
    inputs = reinterpret_cast<const uint32_t*>(h.view.inputLists) + slot.inputListStart;
  }
  p.inputCount = count;
  for (uint32_t k = 0; k < count; ++k)
    p.inputs[k] = inputs[k];
  Stream s(r, available);
  p.decoded = true;
  switch (p.kind) {
  case 2:
  case 3: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2));
    BlendParams& blend = p.blend;
    blend.kind = p.kind;
    const uint32_t regionCode = bits(b3, 0, 2);
    blend.regionMode = regionCode == 1 ? 4 : regionCode >= 2 ? 8 : 0;
    blend.flags = bits(b3, 5, 1) | (bits(b2, 1, 1) << 1) | blend.regionMode | (bits(b3, 4, 1) << 4) |
                  (bits(b3, 2, 2) << 5);
    blend.mode = bits(b4, 4, 4);
    s.seek(16);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b2, 0, 1), p);
    if (bits(b3, 4, 1))
      s.word();  // the mask input's reference: the node's third input link
    blend.opacity = scalar(s, bits(b3, 6, 2), 1.0f);
    if (regionCode == 1) {
      const uint32_t a = s.word(), c = s.word();
      blend.rectangle[0] = a & 0xFFFF;
      blend.rectangle[1] = a >> 16;
      blend.rectangle[2] = c & 0xFFFF;
      blend.rectangle[3] = c >> 16;
    } else if (regionCode >= 2) {
      s.word();
      // Shapes of a drawing-command list are not drawn by this build: the mask
      // pass covers the whole target instead.
      blend.regionMode = 12;
      blend.flags = (blend.flags & ~0xCu) | 0xCu;
    }
    break;
  }
  case 32:
  case 33: {
    ImageSourceParams& img = p.image;
    p.format = static_cast<uint8_t>(bits(b3, 6, 2));
    img.alphaFlag = bits(b2, 0, 2);
    img.fromInput = bits(b2, 3, 1);
    img.encoding = bits(b3, 0, 6);
    if (img.fromInput) {
      img.inputId = ref(r, available, 4);
      for (int c = 0; c < 4; ++c) {
        const uint32_t w = ref(r, available, 8 + 4 * c);
        std::memcpy(&img.fallback[c], &w, 4);
      }
      s.seek(24);
    } else {
      img.embeddedIndex = static_cast<int32_t>(ref(r, available, 4));
      s.seek(8);
    }
    readSizeAndRegion(s, code, bits(b2, 2, 1), bits(b2, 4, 1), p);
    p.formatFlags &= ~0x10;  // the picture fills the whole output
    break;
  }
  case 4:
  case 5: {
    TransformParams& t = p.transform;
    p.tiling = bits(b2, 1, 2);
    p.format = static_cast<uint8_t>(bits(b2, 3, 2) | (bits(available > 5 ? r[5] : 0, 6, 2) << 4));
    s.seek(12);
    readSizeAndRegion(s, code, bits(b3, 0, 1), bits(b2, 0, 1), p);
    t.keepSize = bits(b3, 1, 1);
    const uint32_t level = bits(b4, 0, 5);
    t.explicitLevel = level != 31;
    t.level = level;
    if (level == 30) {
      s.word();  // a computed level: no code runs, so no explicit level
      t.explicitLevel = false;
    }
    t.m[0] = t.m[3] = 1;
    const uint32_t encoding = bits(b3, 2, 3);
    const int8_t e6 = static_cast<int8_t>(available > 6 ? r[6] : 0), e7 = static_cast<int8_t>(available > 7 ? r[7] : 0);
    if (encoding == 3) {
      t.m[0] = s.real();
      t.m[3] = s.real();
    } else if (encoding >= 4) {
      t.m[0] = std::ldexp(encoding & 1 ? -1.0f : 1.0f, e6);
      t.m[3] = std::ldexp(encoding & 2 ? -1.0f : 1.0f, e7);
    } else if (encoding == 1) {
      for (float& m : t.m)
        m = s.real();
    } else if (encoding == 2) {
      s.word();
    }
    if (b4 >= 128) {
      const uint32_t w = s.word();
      const int16_t ex = static_cast<int16_t>(w & 0xFFFF), ey = static_cast<int16_t>(w >> 16);
      t.offset[0] = std::ldexp((b4 & 0x20) ? -1.0f : 1.0f, std::clamp<int>(ex, -149, 127));
      t.offset[1] = std::ldexp((b4 & 0x40) ? -1.0f : 1.0f, std::clamp<int>(ey, -149, 127));
    } else if (b4 < 96) {
      const uint32_t source = bits(b4, 5, 2);
      if (source == 1) {
        t.offset[0] = s.real();
        t.offset[1] = s.real();
      } else if (source == 2) {
        s.word();
      }
    }
    const uint32_t border = bits(b3, 5, 3);
    static const float zero[4] = {0, 0, 0, 0};
    if (border == 4)
      t.border[0] = t.border[1] = t.border[2] = t.border[3] = 1;
    else if (border == 5)
      t.border[3] = 1;
    else if (border < 4)
      colour(s, border, p.kind == 5, p.kind == 5, zero, t.border);
    for (float& m : t.m)
      if (!std::isfinite(m))
        m = 0;
    break;
  }
  case 42:
  case 43: {
    DistanceParams& d = p.distance;
    p.tiling = bits(b2, 0, 2);
    p.format = static_cast<uint8_t>(bits(b2, 2, 2));
    d.hasSource = bits(b3, 2, 1);
    d.mask = bits(b3, 3, 1);
    s.seek(d.hasSource ? 16 : 12);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b3, 7, 1), p);
    readScale(s, bits(b3, 4, 2), p);
    d.distance = scalar(s, bits(b3, 0, 2), 10.0f);
    const uint32_t mode = bits(b4, 0, 3);
    d.mode = mode == 7 ? 0 : mode > 1 ? 2 : mode;
    if (mode == 7)
      s.word();
    break;
  }
  case 14:
  case 15:
  case 16:
  case 17:
  case 24:
  case 25:
  case 26:
  case 27: {
    // Warps, relief and the scaled kernel share the header of tiling,
    // component, computed size and region bits.
    const bool kernel = p.kind >= 26;
    p.tiling = bits(b2, 0, 2);
    p.format = static_cast<uint8_t>(bits(b2, 2, 2));
    s.seek(kernel ? 12 : 16);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b3, 7, 1), p);
    readScale(s, kernel ? bits(b3, 5, 2) : bits(b3, 4, 2), p);
    if (!kernel && bits(b3, 6, 1)) {
      s.word();  // two extra words after the scale
      s.word();
    }
    auto pointSampling = [&](uint32_t code2) { return code2 == 2 ? (scalar(s, 2, 0) != 0) : code2 == 1; };
    if (p.kind <= 15) {
      p.values[0][0] = scalar(s, bits(b3, 0, 2), 1.0f);  // intensity
      p.switches[0] = pointSampling(bits(b4, 0, 2));
    } else if (p.kind <= 17) {
      p.values[0][0] = scalar(s, bits(b4, 6, 2), 5.0f);  // intensity
      p.values[0][1] = scalar(s, bits(b4, 4, 2), 0.0f);  // angle
      static const float one[4] = {1, 1, 1, 1}, white[4] = {1, 1, 1, 0}, zero[4] = {0, 0, 0, 0};
      colour(s, bits(b4, 2, 2), p.kind == 17, p.kind == 17, p.kind == 17 ? white : one, p.values[1]);
      if (p.kind == 17)
        p.values[1][3] = 0;
      colour(s, bits(b4, 0, 2), p.kind == 17, p.kind == 17, zero, p.values[2]);
    } else if (p.kind <= 25) {
      p.values[0][0] = bits(b3, 2, 1) ? (s.word(), 1.0f) : s.real();  // intensity, one-bit source
      p.values[0][1] = scalar(s, bits(b3, 0, 2), 0.0f);                  // angle
      p.switches[0] = pointSampling(bits(b4, 0, 2));
      p.values[0][2] = scalar(s, bits(b4, 2, 2), 0.0f);  // offset
    } else {
      p.values[0][0] = scalar(s, bits(b3, 1, 2), 1.0f);  // intensity
      p.switches[0] = pointSampling(bits(b4, 0, 2));
    }
    break;
  }
  case 40:
  case 41: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2));
    p.program.valueResults = bits(b3, 5, 3);
    s.seek(4);
    readSizeAndRegion(s, code, bits(b2, 4, 1), false, p);
    p.program.offset = s.word();
    if (bits(b2, 0, 1)) {
      const uint32_t count = s.word() & 0xFFFF;
      for (uint32_t i = 0; i < count && i < 0x2000; ++i)
        s.word();
    }
    if (bits(b2, 1, 1))
      s.word();  // a preparation function: code the engine does not run
    p.program.seed = code.seed;
    break;
  }
  case 18:
  case 19: {
    p.tiling = bits(b2, 3, 2);
    p.format = static_cast<uint8_t>(bits(b3, 5, 2) | (bits(b3, 7, 1) << 4));
    s.seek(16);
    readSizeAndRegion(s, code, bits(b3, 0, 1), bits(b2, 2, 1), p);
    readScale(s, bits(b2, 0, 2), p);
    p.values[0][0] = scalar(s, bits(b3, 3, 2), 1.0f);  // intensity
    p.values[0][1] = scalar(s, bits(b3, 1, 2), 0.0f);  // angle in turns
    break;
  }
  case 38:
  case 39: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2) | (bits(b2, 0, 2) << 4));
    p.tiling = bits(b3, 6, 1);  // the tiling switch
    p.switches[0] = bits(b3, 3, 1);  // orientation
    s.seek(12);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b3, 7, 1), p);
    p.values[0][0] = scalar(s, bits(b3, 4, 2), 0.0f);  // position
    break;
  }
  case 12:
  case 13: {
    p.format = static_cast<uint8_t>(bits(b2, 3, 2));
    s.seek(4);
    readSizeAndRegion(s, code, bits(b3, 7, 1), bits(b2, 2, 1), p);
    p.formatFlags &= ~0x10;  // a uniform colour clears its whole output
    static const float opaqueBlack[4] = {0, 0, 0, 1}, zero[4] = {0, 0, 0, 0};
    colour(s, bits(b2, 0, 2), p.kind == 13, p.kind == 13, p.kind == 13 ? opaqueBlack : zero, p.colour);
    break;
  }
  case 30:
  case 31: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2));
    s.seek(8);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b2, 1, 1), p);
    p.switches[0] = bits(b3, 0, 1);  // clamp
    const bool four = p.kind == 31;
    static const float zero[4] = {0, 0, 0, 0}, one[4] = {1, 1, 1, 1}, half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    colour(s, bits(b2, 0, 1) ? 2 : 1, four, false, zero, p.values[0]);  // input low
    colour(s, bits(b3, 7, 1) ? 2 : 1, four, false, one, p.values[1]);   // input high
    colour(s, bits(b3, 5, 2), four, false, half, p.values[2]);          // midtone
    colour(s, bits(b3, 3, 2), four, false, zero, p.values[3]);          // output low
    colour(s, bits(b3, 1, 2), four, false, one, p.values[4]);           // output high
    break;
  }
  case 29: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2) | (bits(b2, 0, 2) << 4));
    s.seek(8);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b3, 7, 1), p);
    p.values[0][0] = scalar(s, bits(b3, 5, 2), 0.5f);
    p.values[0][1] = scalar(s, bits(b3, 3, 2), 0.5f);
    p.values[0][2] = scalar(s, bits(b3, 1, 2), 0.5f);
    break;
  }
  case 6: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2));
    s.seek(8);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b2, 1, 1), p);
    p.switches[0] = bits(b2, 0, 1);
    static const float third[4] = {1.0f / 3, 1.0f / 3, 1.0f / 3, 0};
    colour(s, bits(b3, 6, 2), true, false, third, p.colour);
    p.values[0][0] = scalar(s, bits(b3, 4, 2), 1.0f);
    break;
  }
  case 7: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2));
    s.seek(16);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b2, 1, 1), p);
    for (int c = 0; c < 4; ++c)
      p.switches[c] = bits(available > 4u + c ? r[4 + c] : 0, 0, 3);
    break;
  }
  case 37: {
    p.format = static_cast<uint8_t>(bits(b2, 2, 2) | (bits(b3, 7, 1) << 4));
    p.tiling = bits(b2, 0, 2);
    s.seek(12);
    readSizeAndRegion(s, code, bits(b2, 4, 1), bits(b3, 6, 1), p);
    readScale(s, bits(b3, 4, 2), p);
    p.values[0][0] = scalar(s, bits(b3, 2, 2), 1.0f);  // intensity
    const uint32_t orientation = bits(b3, 0, 2);
    p.switches[0] = orientation >= 1;
    p.switches[1] = orientation >= 2;
    const uint32_t alpha = bits(b4, 0, 2);
    p.switches[2] = alpha == 1 ? 1 : alpha == 2 ? (scalar(s, 2, 0) != 0) : 0;
    break;
  }
  case 34:
  case 35:
    decodeText(h, code, r, available, b2, b3, b4, s, p);
    break;
  default:
    p.decoded = false;
    p.format = static_cast<uint8_t>(bits(b2, 0, 2));
    break;
  }
}

void pruneInputs(Handle& h, uint32_t node, OverrideEntry& entry) {
  std::memset(entry.params, 0, sizeof(entry.params));
  const uint32_t kind = h.view.nodeRecord(node)[0] & 0x7F;
  NodeParams p;
  if ((kind >= 14 && kind <= 19) || kind == 24 || kind == 25) {
    decodeNode(h, node, h.working, p);
    if (p.values[0][0] == 0.0f)
      entry.count = std::min<uint32_t>(entry.count, 1);
    std::memcpy(entry.params, &p, std::min(sizeof(entry.params), sizeof(p)));
    return;
  }
  if (kind != 2 && kind != 3)
    return;
  decodeNode(h, node, h.working, p);
  const float opacity = p.blend.opacity;
  if (!(opacity > 0.0f)) {
    entry.count = std::min<uint32_t>(entry.count, 1);
  } else if (opacity >= 1.0f && p.blend.regionMode == 0 && (p.blend.mode == 7 || (p.blend.mode == 0 && kind == 2)) &&
             entry.count >= 2) {
    entry.inputs[0] = entry.inputs[1];
    entry.count = 1;
  }
  std::memcpy(entry.params, &p, std::min(sizeof(entry.params), sizeof(p)));
}

}  // namespace mattra
