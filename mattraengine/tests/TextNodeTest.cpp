// Text nodes through the C interface, checked against the same text laid out
// here and rasterised by FreeType.
#include "mattraengine/tests/FreeTypePeer.h"
#include "mattraengine/tests/GlEngineFixture.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace mattratest;

namespace {

const char* const kTrueType = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCff = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr int kLog2 = 8, kSize = 1 << kLog2;

// Coverage of a left-aligned single line at the node's position and size on
// a kSize x kSize output, each glyph copied at the given horizontal offsets.
std::vector<uint8_t> expectedCoverage(const FreeTypePeer& peer, const std::u32string& text, float size,
                                      const float position[2], std::initializer_list<float> offsets = {0.0f}) {
  int32_t ascent, descent, gap;
  peer.lineMetrics(ascent, descent, gap);
  const float scale = size / float(ascent - descent) * kSize;
  std::vector<uint8_t> coverage(kSize * kSize, 0);
  for (float offset : offsets) {
    float penX = (position[0] + 0.5f) * kSize + offset, penY = (position[1] + 0.5f) * kSize;
    for (size_t i = 0; i < text.size(); ++i) {
      const uint32_t glyph = peer.glyphIndex(text[i]);
      peer.draw(glyph, PeerGlyphMap{scale, scale, 0, 0, penX, penY}, coverage, kSize, kSize);
      if (i + 1 < text.size())
        penX += float(peer.advance(glyph) + peer.kerning(glyph, peer.glyphIndex(text[i + 1]))) * scale;
    }
  }
  return coverage;
}

struct Comparison {
  int worst = 0;
  long ink = 0;
};

// Output texels against background + (text - background) x coverage.
Comparison compare(const std::vector<uint8_t>& rgba, const std::vector<uint8_t>& coverage, const float bg[4],
                   const float fg[4]) {
  Comparison c;
  for (size_t i = 0; i < coverage.size(); ++i) {
    c.ink += coverage[i];
    for (int ch = 0; ch < 4; ++ch) {
      const double v = bg[ch] + (fg[ch] - bg[ch]) * coverage[i] / 255.0;
      c.worst = std::max(c.worst, std::abs(int(rgba[4 * i + ch]) - int(std::lround(v * 255))));
    }
  }
  return c;
}

class TextNodes : public GlEngine {};

}  // namespace

TEST_F(TextNodes, RenderGlyphsOfATrueTypeAndACffFont) {
  struct Case {
    const char* what;
    const char* font;
    bool hostFont;    // set as a font input, else embedded in the material
    bool hostText;    // set as a string input, else in the data section
  };
  const Case cases[] = {{"TrueType font input", kTrueType, true, false},
                        {"embedded CFF font", kCff, false, true}};
  const std::u32string text = U"HIT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> font = readFile(c.font);
    ASSERT_FALSE(font.empty());
    FreeTypePeer peer(font);
    BinaryBuilder b;
    TextNodeSpec spec;
    spec.log2Size = kLog2;
    spec.backgroundColour[0] = 0.2f;
    spec.textColour[1] = 0.4f;
    spec.position[0] = -0.35f;
    spec.position[1] = 0.1f;
    spec.size = 0.3f;
    b.defaults = {0, 0, 0, 0};
    if (c.hostFont) {
      spec.fontFromSlot = true;
      spec.fontWord = 16;
      b.inputs.push_back({uint16_t((MATTRA_FONT << 12) | 1), 16, 1, {0}});
    } else {
      spec.fontWord = addFont(b, 0x5EED, font);
    }
    if (c.hostText) {
      spec.textFromSlot = true;
      spec.textWord = 18;
      b.inputs.push_back({uint16_t((MATTRA_STRING << 12) | 1), 18, 2, {0}});
    } else {
      spec.textWord = addText(b, text);
    }
    b.nodes.push_back(textNode(spec));
    b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 0});
    Binary binary = b.build();
    MattraHandle* h = nullptr;
    ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
    const MattraFontInput fontInput{font.data(), uint32_t(font.size()), 0};
    const std::u32string zeroTerminated = text + U'\0';
    const char32_t* textPointer = zeroTerminated.c_str();
    if (c.hostFont)
      ASSERT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_FONT, &fontInput, nullptr), MATTRA_OK);
    if (c.hostText)
      ASSERT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_STRING, textPointer, nullptr), MATTRA_OK);
    ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 0), MATTRA_OK);
    ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
    const Comparison result = compare(readRgba8(out.textureName, kSize),
                                      expectedCoverage(peer, text, spec.size, spec.position), spec.backgroundColour,
                                      spec.textColour);
    EXPECT_GT(result.ink, 255 * 500);
    EXPECT_LE(result.worst, 4);
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
}

TEST_F(TextNodes, TextWrapsAroundTheOutputOnlyWhenItTiles) {
  const std::vector<uint8_t> font = readFile(kTrueType);
  FreeTypePeer peer(font);
  const std::u32string text = U"LIT";
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping" : "cut at the edge");
    BinaryBuilder b;
    TextNodeSpec spec;
    spec.log2Size = kLog2;
    spec.position[0] = 0.35f;  // runs past the right edge
    spec.size = 0.3f;
    spec.tiling = wrap ? 1 : 0;
    spec.fontWord = addFont(b, 77, font);
    spec.textWord = addText(b, text);
    b.nodes.push_back(textNode(spec));
    b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 0});
    Binary binary = b.build();
    MattraHandle* h = computeAll(binary);
    ASSERT_NE(h, nullptr);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
    const std::vector<uint8_t> expected =
        wrap ? expectedCoverage(peer, text, spec.size, spec.position, {0.0f, -float(kSize)})
             : expectedCoverage(peer, text, spec.size, spec.position);
    const Comparison result = compare(readRgba8(out.textureName, kSize), expected, spec.backgroundColour, spec.textColour);
    EXPECT_LE(result.worst, 4);
    long leftInk = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < 32; ++x)
        leftInk += expected[size_t(y) * kSize + x];
    EXPECT_EQ(leftInk > 0, wrap);
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
}

TEST_F(TextNodes, NoFontOrNoTextLeavesTheBackgroundAndAOneChannelTextUsesItsValues) {
  const std::vector<uint8_t> font = readFile(kCff);
  struct Case {
    const char* what;
    bool embedFont;
    std::u32string text;
    bool expectInk;
  };
  const Case cases[] = {{"unknown font id", false, U"HI", false},
                        {"empty text", true, U"", false},
                        {"one channel", true, U"HI", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BinaryBuilder b;
    TextNodeSpec spec;
    spec.log2Size = 6;
    spec.fourChannels = false;
    spec.backgroundColour[0] = 0.2f;
    spec.textColour[0] = 0.6f;
    spec.size = 0.5f;
    spec.position[0] = -0.3f;
    spec.fontWord = c.embedFont ? addFont(b, 5, font) : 0;
    spec.fontFromSlot = !c.embedFont;  // slots 16, 17 hold (id 0, 0): no font
    spec.fontWord = c.embedFont ? spec.fontWord : 16;
    b.defaults = {0, 0};
    spec.textWord = addText(b, c.text);
    b.nodes.push_back(textNode(spec));
    b.outputs.push_back({1, 0x0C << 4 | 1, 0, MATTRA_IMAGE, 0});
    Binary binary = b.build();
    MattraHandle* h = computeAll(binary);
    ASSERT_NE(h, nullptr);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
    std::vector<uint8_t> red(64 * 64);
    glBindTexture(GL_TEXTURE_2D, out.textureName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
    const auto [low, high] = std::minmax_element(red.begin(), red.end());
    EXPECT_EQ(*low, 51);
    EXPECT_EQ(*high, c.expectInk ? 153 : 51);
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
}
