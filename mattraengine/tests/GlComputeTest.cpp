// Computing materials through the C interface on a debug GL context.
#include "mattraengine/include/mattra_ogl3.h"
#include "mattraengine/tests/BinaryWriter.h"
#include "mattraengine/tests/GlxTestContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace mattratest;

namespace {

std::vector<uint32_t> computedOutputs;
std::vector<uint32_t> renderedNodes;

void onOutput(MattraHandle*, uint32_t index, uint64_t) { computedOutputs.push_back(index); }
void onNode(MattraHandle*, uint64_t, uint32_t after, uint32_t node) {
  if (after)
    renderedNodes.push_back(node);
}

class GlEngine : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.valid()) << "no debug GL context";
    int device = 0;
    ASSERT_EQ(mattraContextInitImpl(&context, &device, 0x1000A, -1), MATTRA_OK);
    computedOutputs.clear();
    renderedNodes.clear();
    mattraContextSetCallback(context, MATTRA_CB_OUTPUT_COMPUTED, reinterpret_cast<MattraCallback>(&onOutput));
    mattraContextSetCallback(context, MATTRA_CB_NODE_RENDER, reinterpret_cast<MattraCallback>(&onNode));
  }
  void TearDown() override {
    EXPECT_EQ(mattraContextRelease(context), MATTRA_OK);
    EXPECT_TRUE(gl.errors().empty()) << gl.errors().front();
  }
  std::vector<uint8_t> readRgba8(uint32_t name, int size) {
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  GlxTestContext gl;
  MattraContext* context = nullptr;
};

uint8_t toByte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

TEST_F(GlEngine, UniformColourThroughLevelsMatchesTheAnalyticImage) {
  struct Case {
    float colour[4];
    float inLow, inHigh, mid, outLow, outHigh;
  };
  const Case cases[] = {
      {{0.2f, 0.4f, 0.6f, 1.0f}, 0.1f, 0.9f, 0.5f, 0.0f, 1.0f},
      {{0.5f, 0.25f, 0.75f, 0.5f}, 0.0f, 1.0f, 0.5f, 0.2f, 0.6f},
      {{0.5f, 0.25f, 0.9f, 1.0f}, 0.0f, 1.0f, 0.5625f, 0.0f, 1.0f},  // gamma 2
  };
  for (const Case& c : cases) {
    BinaryBuilder b;
    b.nodes.push_back(uniformColorNode(8, c.colour));
    b.nodes.push_back(levelsNode(8, 0, c.inLow, c.inHigh, c.mid, c.outLow, c.outHigh, true));
    b.outputs.push_back({7, 0x0001, 0, MATTRA_IMAGE, 1});
    Binary binary = b.build();
    MattraHandle* h = nullptr;
    ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
    ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 5), MATTRA_OK);
    ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
    EXPECT_EQ(computedOutputs, std::vector<uint32_t>{0});
    EXPECT_EQ(renderedNodes, (std::vector<uint32_t>{0, 1}));
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
    EXPECT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OUTPUT_NOT_AVAILABLE);  // taken already
    EXPECT_EQ(out.width, 256);
    EXPECT_EQ(out.height, 256);
    EXPECT_EQ(out.internalFormat, uint32_t(GL_RGBA8));
    const std::vector<uint8_t> pixels = readRgba8(out.textureName, 256);
    const double gamma = c.mid < 0.5 ? 1.0 / (1.0 - (c.mid - 0.5) * 16) : (c.mid - 0.5) * 16 + 1;
    for (int ch = 0; ch < 4; ++ch) {
      const double stored = std::round(c.colour[ch] * 255.0) / 255.0;  // the colour node's 8-bit result
      double x = std::clamp((stored - c.inLow) / (c.inHigh - c.inLow), 0.0, 1.0);
      x = std::pow(x, gamma);
      const uint8_t expected = toByte(c.outLow + (c.outHigh - c.outLow) * x);
      for (size_t p = 0; p < pixels.size(); p += 4 * 1021)
        ASSERT_NEAR(pixels[p + ch], expected, 1) << "channel " << ch;
    }
    EXPECT_EQ(mattraContextTextureRelease(context, &out.textureName), MATTRA_OK);
    EXPECT_EQ(out.textureName, 0u);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
    computedOutputs.clear();
    renderedNodes.clear();
  }
}

TEST_F(GlEngine, ANodeReadByALaterJobKeepsItsResult) {
  const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
  BinaryBuilder b;
  b.nodes.push_back(uniformColorNode(6, colour));
  b.nodes.push_back(levelsNode(6, 0, 0.0f, 1.0f, 0.5f, 0.0f, 0.5f, true));
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 0});
  b.outputs.push_back({2, 0x0001, 0, MATTRA_IMAGE, 1});
  Binary binary = b.build();
  MattraHandle* h = nullptr;
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  const uint32_t first[] = {0}, second[] = {1};
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, first, 1, 0), MATTRA_OK);
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, second, 1, 0), MATTRA_OK);
  ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
  // Node 0 rendered once: the second job reads its kept result.
  EXPECT_EQ(renderedNodes, (std::vector<uint32_t>{0, 1}));
  MattraTextureOutput out[2] = {};
  ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 2, out), MATTRA_OK);
  EXPECT_EQ(readRgba8(out[1].textureName, 64)[0], 128);
  for (auto& o : out)
    mattraContextTextureRelease(context, &o.textureName);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
}

TEST_F(GlEngine, AnAsynchronousPersistentComputationStopsWhenAsked) {
  const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  BinaryBuilder b;
  b.nodes.push_back(uniformColorNode(4, colour));
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 0});
  Binary binary = b.build();
  MattraHandle* h = nullptr;
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  // The computation's thread has no GL context of its own in this test, so it
  // is only started with no job and stopped again.
  ASSERT_EQ(mattraHandleSyncSetLabel(h, 77), MATTRA_OK);
  ASSERT_EQ(mattraHandleStart(h, MATTRA_START_ASYNC | MATTRA_START_PERSISTENT), MATTRA_OK);
  EXPECT_EQ(mattraHandleStart(h, MATTRA_START_ASYNC), MATTRA_HANDLE_COMPUTING);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_HANDLE_COMPUTING);
  ASSERT_EQ(mattraHandleStop(h, 0), MATTRA_OK);
  uint64_t label = 0;
  EXPECT_EQ(mattraHandleSyncGetLabel(h, &label), MATTRA_OK);
  EXPECT_EQ(label, 77u);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
}
