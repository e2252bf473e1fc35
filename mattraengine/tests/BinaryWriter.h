// Builds compiled material binaries by hand, byte for byte, for the tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mattratest {

struct TestNode {
  std::vector<uint8_t> record;
  std::vector<uint32_t> inputs;
  bool prunable = false;
};

struct TestOutput {
  uint32_t id;
  uint16_t formatWord;
  uint8_t flags;
  uint8_t valueType;
  uint32_t node;
};

struct TestInput {
  uint16_t word;  // type << 12 | node count
  uint16_t valueIndex;
  uint32_t id;
  std::vector<uint32_t> nodes;
};

struct Binary {
  std::unique_ptr<uint8_t, decltype(&std::free)> bytes{nullptr, &std::free};
  uint64_t size = 0;
  const void* data() const { return bytes.get(); }
  uint8_t* at(uint64_t offset) { return bytes.get() + offset; }
};

struct BinaryBuilder {
  uint16_t header = 0x308E;  // version 14, platform 12
  std::vector<TestOutput> outputs;
  std::vector<TestNode> nodes;
  std::vector<TestInput> inputs;
  std::vector<uint32_t> defaults;
  std::vector<uint8_t> data;  // the data block
  uint8_t architecture = 1, isaLevel = 0;
  uint16_t codeFormat = 3;
  uint32_t codeSize = 0;
  uint8_t valueExponent = 4;

  Binary build() const {
    std::vector<uint8_t> out;
    auto u8 = [&](uint8_t v) { out.push_back(v); };
    auto u16 = [&](uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); };
    auto patch32 = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    u16(header);
    u16(uint16_t(outputs.size()));
    for (const auto& o : outputs) {
      u32(o.id);
      u16(o.formatWord);
      u8(o.flags);
      u8(o.valueType);
      u32(o.node);
    }
    u32(uint32_t(nodes.size()));
    const size_t offsetsAt = out.size();
    for (size_t i = 0; i < nodes.size(); ++i)
      u32(0);
    const size_t descriptorAt = out.size();
    uint32_t e = 0;
    for (const auto& n : nodes)
      e += uint32_t(n.inputs.size());
    u8(architecture);
    u8(isaLevel);
    u16(codeFormat);
    for (int i = 0; i < 9; ++i)
      u32(0);
    u32(e);
    patch32(descriptorAt + 12, codeSize);
    for (const auto& n : nodes)
      for (uint32_t input : n.inputs)
        u32(input);
    for (const auto& n : nodes)
      u32(uint32_t(n.inputs.size()) | (n.prunable ? 0x80000000u : 0));
    u8(valueExponent);
    u8(0);
    u16(uint16_t(inputs.size()));
    for (const auto& in : inputs) {
      u16(in.word);
      u16(in.valueIndex);
      u32(in.id);
      for (uint32_t n : in.nodes)
        u32(n);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      while (out.size() % 4)
        u8(0);
      patch32(offsetsAt + 4 * i, uint32_t(out.size()));
      for (uint8_t byte : nodes[i].record)
        u8(byte);
      for (int pad = 0; pad < 8; ++pad)
        u8(0);
    }
    while (out.size() % 16)
      u8(0);
    patch32(descriptorAt + 4, uint32_t(defaults.size() * 4));
    patch32(descriptorAt + 8, uint32_t(out.size()));
    for (uint32_t d : defaults)
      u32(d);
    while (out.size() % 16)
      u8(0);
    patch32(descriptorAt + 20, uint32_t(data.size()));
    patch32(descriptorAt + 24, uint32_t(out.size()));  // the data block, aligned
    out.insert(out.end(), data.begin(), data.end());
    Binary binary;
    binary.size = out.size();
    binary.bytes.reset(static_cast<uint8_t*>(std::aligned_alloc(16, (out.size() + 15) / 16 * 16)));
    std::memcpy(binary.bytes.get(), out.data(), out.size());
    return binary;
  }
};

inline void putFloat(std::vector<uint8_t>& r, float f) {
  uint8_t b[4];
  std::memcpy(b, &f, 4);
  r.insert(r.end(), b, b + 4);
}

// UniformColor, four channels, constant colour.
inline TestNode uniformColorNode(uint8_t log2Size, const float colour[4], uint8_t componentType = 0) {
  TestNode n;
  n.record = {13, uint8_t((log2Size << 4) | log2Size), uint8_t(1 | (componentType << 3)), 0};
  for (int c = 0; c < 4; ++c)
    putFloat(n.record, colour[c]);
  return n;
}

// Levels, four channels, every value constant; reads node `input`.
inline TestNode levelsNode(uint8_t log2Size, uint32_t input, float inLow, float inHigh, float mid, float outLow,
                           float outHigh, bool clampRange) {
  TestNode n;
  const uint8_t b3 = uint8_t((clampRange ? 1 : 0) | (1 << 1) | (1 << 3) | (1 << 5));
  n.record = {31, uint8_t((log2Size << 4) | log2Size), 0, b3, 0, 0, 0, 0};
  for (float v : {inLow, inHigh, mid, outLow, outHigh})
    for (int c = 0; c < 4; ++c)
      putFloat(n.record, v);
  n.inputs = {input};
  return n;
}

}  // namespace mattratest

namespace mattratest {

// Blend, four channels unless oneChannel, constant opacity; background then foreground.
inline TestNode blendNode(uint8_t log2Size, uint32_t background, uint32_t foreground, uint8_t mode, float opacity,
                          uint8_t alphaMode = 0, bool oneChannel = false) {
  TestNode n;
  n.record = {uint8_t(oneChannel ? 2 : 3), uint8_t((log2Size << 4) | log2Size), 0,
              uint8_t(0x40 | (alphaMode << 2)), uint8_t(mode << 4), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  putFloat(n.record, opacity);
  n.inputs = {background, foreground};
  n.prunable = true;
  return n;
}

}  // namespace mattratest

namespace mattratest {

inline void putWord(std::vector<uint8_t>& r, uint32_t w) {
  for (int i = 0; i < 4; ++i)
    r.push_back(uint8_t(w >> (8 * i)));
}

// ImageSource, four channels, reading the image input with this id.
inline TestNode imageInputNode(uint8_t log2Size, uint32_t inputId, const float fallback[4]) {
  TestNode n;
  n.record = {33, uint8_t((log2Size << 4) | log2Size), 0x08, 0};
  putWord(n.record, inputId);
  for (int c = 0; c < 4; ++c)
    putFloat(n.record, fallback[c]);
  return n;
}

// Transform2D, four channels, a constant matrix (m00, m01, m10, m11), no offset,
// border colour zero.
inline TestNode transformNode(uint8_t log2Size, uint32_t input, const float m[4], bool keepSize) {
  TestNode n;
  n.record = {5, uint8_t((log2Size << 4) | log2Size), 0, uint8_t(0xC0 | (1 << 2) | (keepSize ? 2 : 0)), 31, 0, 0, 0};
  putWord(n.record, input);
  for (int i = 0; i < 4; ++i)
    putFloat(n.record, m[i]);
  n.inputs = {input};
  return n;
}

// Distance, one channel, a constant distance in 1/256ths of the image.
inline TestNode distanceNode(uint8_t log2Size, uint32_t input, float distance) {
  TestNode n;
  n.record = {42, uint8_t((log2Size << 4) | log2Size), 0, 1, 0, 0, 0, 0};
  putWord(n.record, input);
  putFloat(n.record, distance);
  n.inputs = {input};
  return n;
}

}  // namespace mattratest

namespace mattratest {

// OffsetWarp, four channels: input displaced by the slope of warp, constant intensity.
inline TestNode offsetWarpNode(uint8_t log2Size, uint32_t input, uint32_t warp, float intensity) {
  TestNode n;
  n.record = {15, uint8_t((log2Size << 4) | log2Size), 0, 1, 0, 0, 0, 0};
  putWord(n.record, input);
  putWord(n.record, warp);
  putFloat(n.record, intensity);
  n.inputs = {input, warp};
  n.prunable = true;
  return n;
}

// GradientMapByImage, four channels, gradient along x, constant position.
inline TestNode gradientMapNode(uint8_t log2Size, uint32_t input, uint32_t gradient, float position) {
  TestNode n;
  n.record = {39, uint8_t((log2Size << 4) | log2Size), 0, 0x10};
  putWord(n.record, input);
  putWord(n.record, gradient);
  putFloat(n.record, position);
  n.inputs = {input, gradient};
  return n;
}

}  // namespace mattratest

namespace mattratest {

// Appends a generated program record to the data block and returns its offset.
inline uint32_t addGeneratedProgram(BinaryBuilder& b, const std::string& source, std::vector<uint32_t> values,
                                    std::vector<uint32_t> samplers, uint32_t flags = 0) {
  const uint32_t offset = uint32_t(b.data.size());
  auto word = [&](uint32_t w) { putWord(b.data, w); };
  word(flags);
  word(uint32_t(values.size()));
  word(uint32_t(samplers.size()));
  for (uint32_t k : {0x11u, 0x22u, 0x33u, offset})
    word(k);
  word(uint32_t(source.size()));
  std::vector<uint8_t> text(source.begin(), source.end());
  text.resize((source.size() & ~size_t(3)) + 4, 0);
  b.data.insert(b.data.end(), text.begin(), text.end());
  for (uint32_t v : values)
    word(v);
  for (uint32_t m : samplers)
    word(m);
  word(0);  // no CPU version
  return offset;
}

// GeneratedProgram, four channels, reading the given inputs.
inline TestNode generatedProgramNode(uint8_t log2Size, uint32_t programOffset, std::vector<uint32_t> inputs) {
  TestNode n;
  n.record = {41, uint8_t((log2Size << 4) | log2Size), uint8_t(inputs.empty() ? 0 : 1), 0};
  putWord(n.record, programOffset);
  if (!inputs.empty()) {
    putWord(n.record, uint32_t(inputs.size()));
    for (uint32_t i = 0; i < inputs.size(); ++i)
      putWord(n.record, i);
  }
  n.inputs = inputs;
  return n;
}

}  // namespace mattratest

namespace mattratest {

// HslAdjust with constant hue, saturation and lightness (0.5 leaves each as it is).
inline TestNode hslNode(uint8_t log2Size, uint32_t input, float hue, float saturation, float lightness) {
  TestNode n;
  n.record = {29, uint8_t((log2Size << 4) | log2Size), 0, 0x2A};
  putWord(n.record, input);
  putFloat(n.record, hue);
  putFloat(n.record, saturation);
  putFloat(n.record, lightness);
  n.inputs = {input};
  return n;
}

}  // namespace mattratest

namespace mattratest {

// Appends a text (count, then 32-bit code points) to the data block; returns its offset.
inline uint32_t addText(BinaryBuilder& b, const std::u32string& text) {
  const uint32_t offset = uint32_t(b.data.size());
  putWord(b.data, uint32_t(text.size()));
  for (char32_t c : text)
    putWord(b.data, uint32_t(c));
  return offset;
}

// Appends an embedded font (id, a spare word, the file bytes) to the data block.
inline uint32_t addFont(BinaryBuilder& b, uint32_t id, const std::vector<uint8_t>& bytes) {
  while (b.data.size() % 4)
    b.data.push_back(0);
  const uint32_t offset = uint32_t(b.data.size());
  putWord(b.data, id);
  putWord(b.data, 0);
  b.data.insert(b.data.end(), bytes.begin(), bytes.end());
  while (b.data.size() % 4)
    b.data.push_back(0);
  return offset;
}

struct TextNodeSpec {
  uint8_t log2Size = 8;
  bool fourChannels = true;
  uint32_t textWord = 0;  // data offset, or value slot with textFromSlot
  bool textFromSlot = false;
  uint32_t fontWord = 0;  // data offset, or value slot with fontFromSlot
  bool fontFromSlot = false;
  int background = -1;    // node index of the background input, -1 for a colour
  float backgroundColour[4] = {0, 0, 0, 1};
  float textColour[4] = {1, 1, 1, 1};
  float position[2] = {0, 0};
  float size = 0.25f;
  uint8_t alignment = 0;
  uint8_t tiling = 0;
  const float* matrix = nullptr;  // m00, m01, m10, m11; identity when null
};

inline TestNode textNode(const TextNodeSpec& s) {
  TestNode n;
  const uint8_t b3 = uint8_t((s.background >= 0 ? 3 : 1) << 6 | 1 << 4 | (s.matrix ? 1 : 0) << 2 | 1);
  const uint8_t b4 = uint8_t(s.tiling | (s.fontFromSlot ? 4 : 0) | (s.textFromSlot ? 8 : 0) | s.alignment << 4 | 1 << 6);
  n.record = {uint8_t(s.fourChannels ? 35 : 34), uint8_t((s.log2Size << 4) | s.log2Size), 0, b3, b4, 0, 0, 0};
  putWord(n.record, s.textWord);
  putWord(n.record, s.fontWord);
  if (s.background >= 0) {
    putWord(n.record, uint32_t(s.background));
    n.inputs = {uint32_t(s.background)};
  } else {
    for (int c = 0; c < (s.fourChannels ? 4 : 1); ++c)
      putFloat(n.record, s.backgroundColour[c]);
  }
  for (int c = 0; c < (s.fourChannels ? 4 : 1); ++c)
    putFloat(n.record, s.textColour[c]);
  if (s.matrix)
    for (int i = 0; i < 4; ++i)
      putFloat(n.record, s.matrix[i]);
  putFloat(n.record, s.position[0]);
  putFloat(n.record, s.position[1]);
  putFloat(n.record, s.size);
  return n;
}

}  // namespace mattratest

namespace mattratest {

// NormalFromHeight: constant intensity; orientation 0 none, 1 orientation, 2 orientation and flip.
inline TestNode normalNode(uint8_t log2Size, uint32_t input, float intensity, uint8_t tiling, uint8_t orientation,
                           bool heightToAlpha) {
  TestNode n;
  n.record = {37, uint8_t((log2Size << 4) | log2Size), tiling, uint8_t(1 << 2 | orientation),
              uint8_t(heightToAlpha ? 1 : 0), 0, 0, 0};
  putWord(n.record, input);
  putFloat(n.record, intensity);
  n.inputs = {input};
  return n;
}

}  // namespace mattratest
