// Computing materials through the C interface on a debug GL context.
#include "mattraengine/include/mattra_ogl3.h"
#include "mattraengine/tests/BinaryWriter.h"
#include "mattraengine/tests/GlEngineFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace mattratest;

namespace {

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

TEST_F(GlEngine, ChangingAnInputRecomputesOnlyTheNodesItDirties) {
  const float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  BinaryBuilder b;
  b.nodes.push_back(uniformColorNode(5, colour));
  b.nodes.push_back(levelsNode(5, 0, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f, true));
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 1});
  b.inputs.push_back({uint16_t((MATTRA_FLOAT << 12) | 1), 16, 3, {1}});
  b.defaults = {0};
  Binary binary = b.build();
  MattraHandle* h = nullptr;
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  const float value = 0.25f;
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 1), MATTRA_OK);
  ASSERT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_FLOAT, &value, nullptr), MATTRA_OK);
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 2), MATTRA_OK);
  ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
  // The colour is computed once; only the levels node it feeds is computed again.
  EXPECT_EQ(renderedNodes, (std::vector<uint32_t>{0, 1, 1}));
  MattraInputDesc in;
  ASSERT_EQ(mattraHandleGetInputDesc(h, 0, &in), MATTRA_OK);
  EXPECT_EQ(*static_cast<const float*>(in.value), 0.25f);
  MattraTextureOutput out{};
  ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
  mattraContextTextureRelease(context, &out.textureName);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
}

namespace {

struct HostCache {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> operations;
};
HostCache hostCache;

void onEvict(MattraHandle*, uint32_t operation, uint32_t, void* data, uint64_t size) {
  hostCache.operations.push_back(operation);
  if (operation == 1)
    hostCache.bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  else if (operation == 6 && size == hostCache.bytes.size())
    std::memcpy(data, hostCache.bytes.data(), size);
}

}  // namespace

TEST_F(GlEngine, EvictionUnderATinyBudgetHandsResultsToTheHostAndRestoresThem) {
  hostCache = {};
  mattraContextSetCallback(context, MATTRA_CB_CACHE_EVICT, reinterpret_cast<MattraCallback>(&onEvict));
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f}, big[4] = {1, 1, 1, 1};
  BinaryBuilder b;
  b.nodes.push_back(uniformColorNode(6, colour));                               // 0: read twice
  b.nodes.push_back(levelsNode(6, 0, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f, true));      // 1
  b.nodes.push_back(uniformColorNode(7, big));                                  // 2: needs room
  b.nodes.push_back(levelsNode(6, 0, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f, true));      // 3
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 1});
  b.outputs.push_back({2, 0x0001, 0, MATTRA_IMAGE, 2});
  b.outputs.push_back({3, 0x0001, 0, MATTRA_IMAGE, 3});
  Binary binary = b.build();
  MattraHardResources resources{};
  resources.videoMemoryBudget = 64 * 64 * 4;  // room for node 0's result alone
  MattraHandle* h = nullptr;
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, &resources), MATTRA_OK);
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 0), MATTRA_OK);
  ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
  EXPECT_EQ(hostCache.operations, (std::vector<uint32_t>{1, 6}));
  ASSERT_EQ(hostCache.bytes.size(), 64u * 64u * 4u);
  EXPECT_EQ(hostCache.bytes[0], 191);  // blue, green, red, alpha
  EXPECT_EQ(hostCache.bytes[2], 64);
  MattraTextureOutput out[3] = {};
  ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 3, out), MATTRA_OK);
  EXPECT_EQ(readRgba8(out[0].textureName, 64), readRgba8(out[2].textureName, 64));
  for (auto& o : out)
    mattraContextTextureRelease(context, &o.textureName);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
}

TEST_F(GlEngine, BlendModesAndPrunedInputs) {
  struct Case {
    const char* what;
    uint8_t mode;
    float opacity;
    std::vector<uint32_t> rendered;
    double (*blend)(double bg, double fg);
  };
  const Case cases[] = {
      {"normal", 0, 0.5f, {0, 1, 2}, [](double, double f) { return f; }},
      {"add", 1, 0.5f, {0, 1, 2}, [](double b, double f) { return b + f; }},
      {"multiply", 3, 0.5f, {0, 1, 2}, [](double b, double f) { return b * f; }},
      {"screen", 10, 0.5f, {0, 1, 2}, [](double b, double f) { return b + f - b * f; }},
      {"zero opacity copies the background", 1, 0.0f, {0, 2}, [](double b, double) { return b; }},
      {"full copy keeps the foreground", 7, 1.0f, {1, 2}, [](double, double f) { return f; }},
  };
  const float background[4] = {0.2f, 0.4f, 0.6f, 1.0f}, foreground[4] = {0.5f, 0.1f, 0.3f, 1.0f};
  for (const Case& c : cases) {
    renderedNodes.clear();
    BinaryBuilder b;
    b.nodes.push_back(uniformColorNode(5, background));
    b.nodes.push_back(uniformColorNode(5, foreground));
    b.nodes.push_back(blendNode(5, 0, 1, c.mode, c.opacity));
    b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 2});
    Binary binary = b.build();
    MattraHandle* h = computeAll(binary);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(renderedNodes, c.rendered) << c.what;
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK) << c.what;
    const std::vector<uint8_t> pixels = readRgba8(out.textureName, 32);
    const bool pruned = c.rendered.size() == 2;
    for (int ch = 0; ch < 3; ++ch) {
      const double bg = std::round(background[ch] * 255) / 255, fg = std::round(foreground[ch] * 255) / 255;
      const double blended = std::clamp(c.blend(bg, fg), 0.0, 1.0);
      const double expected = pruned ? blended : bg + (blended - bg) * c.opacity;
      EXPECT_NEAR(pixels[ch], toByte(expected), 1) << c.what << " channel " << ch;
    }
    EXPECT_EQ(pixels[3], 255) << c.what;
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
}

namespace {

struct HostImage {
  uint32_t textureName;
};

// A 64 x 64 RGBA8 texture whose texel (x, y) is (4x, 4y, x ^ y, 255).
uint32_t patternTexture() {
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &pixels[(size_t(y) * 64 + x) * 4];
      p[0] = uint8_t(4 * x);
      p[1] = uint8_t(4 * y);
      p[2] = uint8_t(x ^ y);
      p[3] = 255;
    }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return name;
}

HostImage* suppliedImage = nullptr;
int imageEnds = 0;
void supplyImage(MattraHandle*, void*, uint32_t, void** image, void*) { *image = suppliedImage; }
void imageDone(MattraHandle*, void*, uint32_t, void*) { ++imageEnds; }

BinaryBuilder imageMaterial(const std::vector<TestNode>& after) {
  const float fallback[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  BinaryBuilder b;
  b.nodes.push_back(imageInputNode(6, 77, fallback));
  for (const TestNode& n : after)
    b.nodes.push_back(n);
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, uint32_t(b.nodes.size() - 1)});
  b.inputs.push_back({uint16_t((MATTRA_IMAGE << 12) | 1), 16, 77, {0}});
  b.defaults = {0x1234, 0x5678};  // never taken as an address
  return b;
}

}  // namespace

TEST_F(GlEngine, ImageInputsAreCopiedOrReplacedByTheFallbackColour) {
  struct Case {
    const char* what;
    bool setValue;
    bool useCallbacks;
    bool expectPattern;
    int expectedEnds;
  };
  const Case cases[] = {{"no value, no callbacks", false, false, false, 0},
                        {"value", true, false, true, 0},
                        {"supplied by slot 9", false, true, true, 1}};
  const uint32_t pattern = patternTexture();
  HostImage host{pattern};
  for (const Case& c : cases) {
    imageEnds = 0;
    suppliedImage = c.useCallbacks ? &host : nullptr;
    mattraContextSetCallback(context, MATTRA_CB_IMAGE_INPUT_BEGIN,
                             c.useCallbacks ? reinterpret_cast<MattraCallback>(&supplyImage) : nullptr);
    mattraContextSetCallback(context, MATTRA_CB_IMAGE_INPUT_END,
                             c.useCallbacks ? reinterpret_cast<MattraCallback>(&imageDone) : nullptr);
    Binary binary = imageMaterial({}).build();
    MattraHandle* h = nullptr;
    ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
    if (c.setValue)
      ASSERT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_IMAGE, &host, nullptr), MATTRA_OK);
    ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 0), MATTRA_OK);
    ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK) << c.what;
    const std::vector<uint8_t> pixels = readRgba8(out.textureName, 64);
    const size_t at = (size_t(9) * 64 + 5) * 4;
    if (c.expectPattern) {
      EXPECT_EQ(pixels[at + 0], 20) << c.what;
      EXPECT_EQ(pixels[at + 1], 36) << c.what;
      EXPECT_EQ(pixels[at + 2], 5 ^ 9) << c.what;
    } else {
      EXPECT_EQ(pixels[at + 0], 0) << c.what;
      EXPECT_EQ(pixels[at + 2], 255) << c.what;
    }
    EXPECT_EQ(imageEnds, c.expectedEnds) << c.what;
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
  GLuint name = pattern;
  glDeleteTextures(1, &name);
}

TEST_F(GlEngine, ExactTransformsMoveTexelsWithoutResampling) {
  struct Case {
    const char* what;
    float m[4];
    int (*sourceX)(int x, int y);
    int (*sourceY)(int x, int y);
  };
  const Case cases[] = {
      {"identity", {1, 0, 0, 1}, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {"half turn", {-1, 0, 0, -1}, [](int x, int) { return 63 - x; }, [](int, int y) { return 63 - y; }},
      {"mirror", {-1, 0, 0, 1}, [](int x, int) { return 63 - x; }, [](int, int y) { return y; }},
      {"quarter turn", {0, 1, -1, 0}, [](int, int y) { return 63 - y; }, [](int x, int) { return x; }},
  };
  const uint32_t pattern = patternTexture();
  HostImage host{pattern};
  for (const Case& c : cases) {
    Binary binary = imageMaterial({transformNode(6, 0, c.m, true)}).build();
    MattraHandle* h = computeAll(binary, &host);
    ASSERT_NE(h, nullptr);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK) << c.what;
    const std::vector<uint8_t> pixels = readRgba8(out.textureName, 64);
    int mismatches = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint8_t* p = &pixels[(size_t(y) * 64 + x) * 4];
        const int sx = c.sourceX(x, y), sy = c.sourceY(x, y);
        mismatches += p[0] != 4 * sx || p[1] != 4 * sy || p[2] != (sx ^ sy);
      }
    EXPECT_EQ(mismatches, 0) << c.what;
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
  GLuint name = pattern;
  glDeleteTextures(1, &name);
}

TEST_F(GlEngine, DistanceFieldMatchesTheNearestSeedByBruteForce) {
  // Seeds: texels whose red is at least half, here the columns x >= 32 of the
  // pattern, plus a few scattered texels from a second pattern.
  std::vector<uint8_t> seeds(64 * 64 * 4, 0);
  auto isSeed = [](int x, int y) { return (x == 10 && y == 50) || (x == 40 && y == 12) || (x == 55 && y == 55); };
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      seeds[(size_t(y) * 64 + x) * 4] = isSeed(x, y) ? 255 : 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, seeds.data());
  HostImage host{name};
  const float distance = 80.0f;  // 1/256ths of the image: 20 texels at 64 x 64
  Binary binary = imageMaterial({distanceNode(6, 0, distance)}).build();
  MattraHandle* h = nullptr;
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  ASSERT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_IMAGE, &host, nullptr), MATTRA_OK);
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 0), MATTRA_OK);
  ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
  MattraTextureOutput out{};
  ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
  std::vector<uint8_t> pixels(64 * 64);
  glBindTexture(GL_TEXTURE_2D, out.textureName);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  int worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      double nearest = 1e9;
      for (int sy = 0; sy < 64; ++sy)
        for (int sx = 0; sx < 64; ++sx)
          if (isSeed(sx, sy))
            nearest = std::min(nearest, std::hypot(sx - x, sy - y));
      const uint8_t expected = toByte(1.0 - nearest * 4.0 / distance);
      worst = std::max(worst, std::abs(int(pixels[size_t(y) * 64 + x]) - int(expected)));
    }
  EXPECT_LE(worst, 2);
  mattraContextTextureRelease(context, &out.textureName);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  glDeleteTextures(1, &name);
}

TEST_F(GlEngine, WarpOfZeroIntensityIsACopyAndGradientMapsReadTheGradientImage) {
  const uint32_t pattern = patternTexture();
  HostImage host{pattern};
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  struct Case {
    const char* what;
    std::vector<TestNode> nodes;
    std::vector<uint32_t> rendered;
    int x, y;
    int red, green;
  };
  const Case cases[] = {
      // Node 1 (the warp's slope input) is never computed: the warp is pruned to a copy.
      {"warp of intensity 0", {uniformColorNode(6, grey), offsetWarpNode(6, 0, 1, 0.0f)}, {0, 2}, 5, 9, 20, 36},
      // Grey 128/255 along the gradient's x and position 0.5 along its y.
      {"gradient map", {uniformColorNode(6, grey), gradientMapNode(6, 1, 0, 0.5f)}, {0, 1, 2}, 3, 3, 127, 126},
  };
  for (const Case& c : cases) {
    renderedNodes.clear();
    Binary binary = imageMaterial(c.nodes).build();
    MattraHandle* h = computeAll(binary, &host);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(renderedNodes, c.rendered) << c.what;
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK) << c.what;
    const std::vector<uint8_t> pixels = readRgba8(out.textureName, 64);
    const uint8_t* p = &pixels[(size_t(c.y) * 64 + c.x) * 4];
    EXPECT_NEAR(p[0], c.red, 2) << c.what;
    EXPECT_NEAR(p[1], c.green, 2) << c.what;
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
  GLuint name = pattern;
  glDeleteTextures(1, &name);
}

TEST_F(GlEngine, GeneratedProgramsRunTheirFragmentSourceWithNamedUniforms) {
  const std::string source =
      "#version 330 core\n"
      "in vec2 uv;\n"
      "out vec4 color;\n"
      "uniform sampler2D s0000;\n"
      "uniform vec4 u0000;\n"
      "uniform uint useed;\n"
      "void main() { color = texture(s0000, uv) * u0000 + vec4(0.0, 0.0, 0.0, float(useed) * 0.0); }\n";
  {
    std::ofstream out("/tmp/mattra_generated.frag");
    out << source;
  }
  EXPECT_EQ(std::system((std::string(GLSLANG_VALIDATOR) + " /tmp/mattra_generated.frag > /dev/null").c_str()), 0);
  const float colour[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  BinaryBuilder b;
  const uint32_t program = addGeneratedProgram(b, source, {(260u << 16) | 16u}, {0}, 1);
  b.nodes.push_back(uniformColorNode(5, colour));
  b.nodes.push_back(generatedProgramNode(5, program, {0}));
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 1});
  b.inputs.push_back({uint16_t((MATTRA_FLOAT4 << 12) | 1), 16, 5, {1}});
  const float scale[4] = {0.5f, 1.0f, 0.25f, 1.0f};
  for (float f : scale) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    b.defaults.push_back(w);
  }
  Binary binary = b.build();
  MattraHandle* h = computeAll(binary);
  ASSERT_NE(h, nullptr);
  MattraTextureOutput out{};
  ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
  std::vector<uint8_t> pixels = readRgba8(out.textureName, 32);
  EXPECT_NEAR(pixels[0], 128, 1);
  EXPECT_NEAR(pixels[1], 128, 1);
  EXPECT_NEAR(pixels[2], 64, 1);
  mattraContextTextureRelease(context, &out.textureName);
  // A new value for the uniform's input recomputes the program's node.
  const float doubled[4] = {1.0f, 0.5f, 0.5f, 1.0f};
  ASSERT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_FLOAT4, doubled, nullptr), MATTRA_OK);
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 0), MATTRA_OK);
  ASSERT_EQ(mattraHandleStart(h, 0), MATTRA_OK);
  ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
  pixels = readRgba8(out.textureName, 32);
  EXPECT_NEAR(pixels[0], 255, 1);
  EXPECT_NEAR(pixels[1], 64, 1);
  EXPECT_NEAR(pixels[2], 128, 1);
  mattraContextTextureRelease(context, &out.textureName);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
}

TEST_F(GlEngine, HslAdjustAgreesWithPythonsColorsys) {
  struct Case {
    float colour[4];
    float hue, saturation, lightness;
  };
  const Case cases[] = {{{0.8f, 0.3f, 0.2f, 1.0f}, 0.6f, 0.4f, 0.55f},
                        {{0.1f, 0.6f, 0.9f, 1.0f}, 0.25f, 0.7f, 0.45f},
                        {{0.5f, 0.5f, 0.5f, 1.0f}, 0.9f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    BinaryBuilder b;
    b.nodes.push_back(uniformColorNode(4, c.colour));
    b.nodes.push_back(hslNode(4, 0, c.hue, c.saturation, c.lightness));
    b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 1});
    Binary binary = b.build();
    MattraHandle* h = computeAll(binary);
    ASSERT_NE(h, nullptr);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
    const std::vector<uint8_t> pixels = readRgba8(out.textureName, 16);
    char script[512];
    std::snprintf(script, sizeof script,
                  "python3 -c \"import colorsys\n"
                  "r, g, b = [round(v * 255) / 255 for v in (%f, %f, %f)]\n"
                  "h, l, s = colorsys.rgb_to_hls(r, g, b)\n"
                  "h = (h + (%f - 0.5) * 2) %% 1\n"
                  "s = min(max(s + %f * 2 - 1, 0), 1)\n"
                  "l = min(max(l + %f * 2 - 1, 0), 1)\n"
                  "print(*[round(v * 255) for v in colorsys.hls_to_rgb(h, l, s)])\"",
                  c.colour[0], c.colour[1], c.colour[2], c.hue, c.saturation, c.lightness);
    FILE* python = popen(script, "r");
    ASSERT_NE(python, nullptr);
    int expected[3] = {-1, -1, -1};
    EXPECT_EQ(std::fscanf(python, "%d %d %d", &expected[0], &expected[1], &expected[2]), 3);
    pclose(python);
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(pixels[ch], expected[ch], 1) << "channel " << ch << " of case hue " << c.hue;
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
}

TEST_F(GlEngine, TargetChecksApplyOnAContextWithADevice) {
  struct Case {
    const char* what;
    void (*change)(BinaryBuilder&);
    uint32_t status;
  };
  const Case cases[] = {
      {"platform 11", [](BinaryBuilder& b) { b.header = 0x2C8E; }, MATTRA_WRONG_PLATFORM},
      {"another architecture", [](BinaryBuilder& b) { b.architecture = 2; }, MATTRA_WRONG_ARCHITECTURE},
      {"another code format", [](BinaryBuilder& b) { b.codeFormat = 2; }, MATTRA_UNSUPPORTED_CODE},
  };
  for (const Case& c : cases) {
    const float colour[4] = {1, 1, 1, 1};
    BinaryBuilder b;
    b.nodes.push_back(uniformColorNode(4, colour));
    b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 0});
    c.change(b);
    Binary binary = b.build();
    MattraHandle* h = nullptr;
    EXPECT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), c.status) << c.what;
  }
}

namespace {

// A job-ended callback that holds the computation until the test lets it go.
std::mutex gateMutex;
std::condition_variable gateChanged;
bool insideCallback = false, released = false;

void holdInJobEnd(MattraHandle*, uint64_t) {
  std::unique_lock lock(gateMutex);
  insideCallback = true;
  gateChanged.notify_all();
  gateChanged.wait(lock, [] { return released; });
}

}  // namespace

TEST_F(GlEngine, OnlyOneCallerMayWaitForAStop) {
  // Nodes without a renderer compute without GL, so the handle's own thread
  // needs no context of its own.
  BinaryBuilder b;
  b.nodes.push_back(TestNode{{28, 0x44, 0, 0}, {}, false});
  b.outputs.push_back({1, 0, 0, MATTRA_FLOAT, 0});
  Binary binary = b.build();
  MattraHandle* h = nullptr;
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  insideCallback = released = false;
  mattraContextSetCallback(context, MATTRA_CB_JOB_ENDED, reinterpret_cast<MattraCallback>(&holdInJobEnd));
  ASSERT_EQ(mattraHandlePushOutputs(h, 0, nullptr, 0, 9), MATTRA_OK);
  ASSERT_EQ(mattraHandleStart(h, MATTRA_START_ASYNC | MATTRA_START_PERSISTENT), MATTRA_OK);
  {
    std::unique_lock lock(gateMutex);
    gateChanged.wait(lock, [] { return insideCallback; });
  }
  uint32_t firstStatus = 99;
  std::thread first([&] { firstStatus = mattraHandleStop(h, 0); });
  // The first caller has queued its stop and waits once the command shows.
  uint32_t state = 0;
  do {
    std::this_thread::yield();
    mattraHandleGetState(h, nullptr, &state);
  } while (!(state & MATTRA_STATE_COMMANDS_PENDING));
  EXPECT_EQ(mattraHandleStop(h, 0), MATTRA_ALREADY_WAITING);
  {
    std::lock_guard lock(gateMutex);
    released = true;
  }
  gateChanged.notify_all();
  first.join();
  EXPECT_EQ(firstStatus, MATTRA_OK);
  mattraContextSetCallback(context, MATTRA_CB_JOB_ENDED, nullptr);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
}

TEST_F(GlEngine, BlockCompressedOutputsDecodeToTheirSource) {
  struct Case {
    const char* what;
    uint8_t publicFormat;
    uint32_t internalFormat;
    int tolerance[4];  // per channel; -1 skips the channel
  };
  const Case cases[] = {
      {"DXT1", 0x01, 0x83F0 /* RGB_S3TC_DXT1 */, {4, 2, 4, -1}},
      {"DXT3", 0x09, 0x83F2 /* RGBA_S3TC_DXT3 */, {4, 2, 4, 9}},
      {"DXT5", 0x11, 0x83F3 /* RGBA_S3TC_DXT5 */, {4, 2, 4, 1}},
      {"RGTC1", 0x19, 0x8DBB /* RED_RGTC1 */, {1, -1, -1, -1}},
  };
  const float colour[4] = {0.8f, 0.3f, 0.2f, 0.5f};
  for (const Case& c : cases) {
    BinaryBuilder b;
    b.nodes.push_back(uniformColorNode(5, colour));
    b.outputs.push_back({1, uint16_t(c.publicFormat << 4), 0, MATTRA_IMAGE, 0});  // full mip chain
    Binary binary = b.build();
    MattraHandle* h = computeAll(binary);
    ASSERT_NE(h, nullptr);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK) << c.what;
    EXPECT_EQ(out.internalFormat, c.internalFormat) << c.what;
    EXPECT_EQ(out.mipmapCount, 6) << c.what;
    EXPECT_EQ(out.width, 32);
    for (int level : {0, 5}) {
      const int size = 32 >> level;
      std::vector<uint8_t> pixels(size_t(size) * size * 4);
      glBindTexture(GL_TEXTURE_2D, out.textureName);
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      for (int ch = 0; ch < 4; ++ch)
        if (c.tolerance[ch] >= 0)
          EXPECT_NEAR(pixels[ch], toByte(colour[ch]), c.tolerance[ch]) << c.what << " level " << level << " channel " << ch;
    }
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
}

TEST_F(GlEngine, NormalFromHeightAgreesWithCentralDifferences) {
  // Heights h(x, y) in the red channel of a 64 x 64 host image.
  auto height = [](int x, int y) { return uint8_t(128 + 100 * std::sin(x * 0.2) * std::cos(y * 0.15)); };
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &pixels[(size_t(y) * 64 + x) * 4];
      p[0] = p[1] = p[2] = height(x, y);
      p[3] = 255;
    }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  struct HostImage {
    uint32_t textureName;
  } host{name};
  struct Case {
    const char* what;
    float intensity;
    uint8_t tiling, orientation;
    bool heightToAlpha;
  };
  const Case cases[] = {{"clamped", 2.0f, 0, 0, false},
                        {"tiled", 2.0f, 3, 0, false},
                        {"flipped, height in alpha", 5.0f, 0, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float fallback[4] = {0, 0, 0, 1};
    BinaryBuilder b;
    b.nodes.push_back(imageInputNode(6, 77, fallback));
    b.nodes.push_back(normalNode(6, 0, c.intensity, c.tiling, c.orientation, c.heightToAlpha));
    b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 1});
    b.inputs.push_back({uint16_t((MATTRA_IMAGE << 12) | 1), 16, 77, {0}});
    b.defaults = {0, 0};
    Binary binary = b.build();
    MattraHandle* h = computeAll(binary, &host);
    ASSERT_NE(h, nullptr);
    MattraTextureOutput out{};
    ASSERT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, &out), MATTRA_OK);
    const std::vector<uint8_t> normals = readRgba8(out.textureName, 64);
    // Reference: central differences of the heights (numpy's gradient in the
    // interior), edges clamped or wrapped; the slope scale is intensity x 2^(6 - 8).
    auto at = [&](int x, int y) {
      if (c.tiling) {
        x = (x + 64) % 64;
        y = (y + 64) % 64;
      }
      return height(std::clamp(x, 0, 63), std::clamp(y, 0, 63)) / 255.0;
    };
    const double scale = c.intensity * 0.25;
    const double flip = c.orientation == 2 ? -1.0 : 1.0;
    int worst = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double gx = (at(x + 1, y) - at(x - 1, y)) / 2, gy = (at(x, y + 1) - at(x, y - 1)) / 2;
        double n[3] = {-2 * gx * scale, -2 * gy * scale * flip, 1};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const uint8_t* p = &normals[(size_t(y) * 64 + x) * 4];
        for (int ch = 0; ch < 3; ++ch)
          worst = std::max(worst, std::abs(int(p[ch]) - int(toByte(n[ch] / length * 0.5 + 0.5))));
        worst = std::max(worst, std::abs(int(p[3]) - int(c.heightToAlpha ? height(x, y) : 255)));
      }
    EXPECT_LE(worst, 1);
    mattraContextTextureRelease(context, &out.textureName);
    EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
  glDeleteTextures(1, &name);
}
