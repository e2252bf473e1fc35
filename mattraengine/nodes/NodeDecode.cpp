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

uint32_t ref(const uint8_t* r, uint64_t available, uint32_t offset) {
  return offset + 4 <= available ? readLe<uint32_t>(r + offset) : 0;
}

}  // namespace

bool hasRenderer(uint32_t kind) {
  switch (kind) {
  case 6: case 7: case 12: case 13: case 29: case 30: case 31: case 37:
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
    const uint32_t scaleSource = bits(b3, 4, 2);
    if (scaleSource == 1) {
      p.scale[0] = s.real();
      p.scale[1] = s.real();
    } else if (scaleSource == 2) {
      s.word();
    }
    p.values[0][0] = scalar(s, bits(b3, 2, 2), 1.0f);  // intensity
    const uint32_t orientation = bits(b3, 0, 2);
    p.switches[0] = orientation >= 1;
    p.switches[1] = orientation >= 2;
    const uint32_t alpha = bits(b4, 0, 2);
    p.switches[2] = alpha == 1 ? 1 : alpha == 2 ? (scalar(s, 2, 0) != 0) : 0;
    break;
  }
  default:
    p.decoded = false;
    p.format = static_cast<uint8_t>(bits(b2, 0, 2));
    break;
  }
  (void)ref;
}

void pruneInputs(Handle&, uint32_t, OverrideEntry& entry) {
  // No kind with prunable inputs has a renderer in this build: the entry keeps
  // the static list.
  std::memset(entry.params, 0, sizeof(entry.params));
}

}  // namespace mattra
