// Helpers of the engine tested on their own: format rules, conversions, the
// record pool, processor counting and the built-in shader texts.
#include "mattraengine/core/Processor.h"
#include "mattraengine/core/RecordPool.h"
#include "mattraengine/gl/PixelConvert.h"
#include "mattraengine/gl/PixelFormat.h"
#include "mattraengine/gl/Programs.h"
#include "mattraengine/text/FontCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace mattra;

TEST(PixelFormats, SupportedFormatChoices) {
  uint8_t caps[16] = {};
  for (int t = 0; t < 4; ++t)
    caps[4 * t] = caps[4 * t + 2] = 255;
  struct Case {
    PixelFormat asked;
    uint8_t storage;
    PixelFormat chosen;
  };
  const Case cases[] = {{10, 1, 12}, {10, 0x81, 0}, {3, 1, 0}, {1, 1, 1}, {193, 1, 17}, {194, 1, 20}, {164, 1, 20},
                        {35, 1, 0}, {28, 0x42, 28}};
  for (const Case& c : cases) {
    ImageDesc d{};
    d.format = c.asked;
    d.storage = c.storage;
    EXPECT_EQ(chooseSupportedFormat(d, caps), c.chosen) << int(c.asked);
  }
}

TEST(PixelFormats, SizesAndMipOffsets) {
  ImageDesc one{};
  one.format = 1;
  EXPECT_EQ(mipChainOffset(one, 1), 4u);
  EXPECT_EQ(levelBytes(35, 8, 8), 32768u);
  EXPECT_EQ(levelBytes(35, 2, 2), 8u);
  EXPECT_EQ(levelBytes(35, 0, 0), 8u);
  EXPECT_EQ(bytesPerUnit(227), 8u);
  EXPECT_EQ(bytesPerUnit(50), 0u);
}

TEST(PixelFormats, HalfConversions) {
  EXPECT_EQ(floatToHalf(1.0f), 0x3C00);
  EXPECT_EQ(floatToHalf(-0.0f), 0x8000);
  EXPECT_EQ(floatToHalf(65504.0f + 16.0f), 0x7C00);
  EXPECT_EQ(floatToHalf(INFINITY), 0x7C00);
  EXPECT_EQ(floatToHalf(NAN) & 0x7FFF, 0x7E00);
  EXPECT_FLOAT_EQ(halfToFloat(0x3800), 0.5f);
}

TEST(PixelConversion, ComponentTable) {
  auto f = [](float v) { uint32_t b; std::memcpy(&b, &v, 4); return b; };
  struct Case {
    uint32_t value, from, to, expected;
  };
  const Case cases[] = {{f(0.5f), 3, 0, 128}, {f(1.0f), 3, 0, 255}, {f(-0.1f), 3, 0, 0}, {f(NAN), 3, 0, 0},
                        {0x3800, 2, 0, 128},  {255, 0, 1, 65535},    {0x12FF, 1, 0, 0x12}, {0x3C00, 2, 0, 255}};
  for (const Case& c : cases)
    EXPECT_EQ(convertComponent(c.value, c.from, c.to), c.expected) << c.value;
}

TEST(PixelConversion, BgraSourceToFloatAndDownsampling) {
  const uint8_t bgra[4] = {10, 20, 30, 40};
  float rgba[4] = {};
  convertPixels(rgba, PixelLayout{0, 0, 28, 0, 0, 0}, 15, bgra, PixelLayout{0, 0, 4, 0, 0, 198}, 15);
  EXPECT_NEAR(rgba[0], 30 / 255.0f, 1e-6);  // red comes from byte 2
  const uint8_t both[4] = {1, 1, 1, 0};
  uint8_t out = 0;
  downsamplePixels(&out, PixelLayout{0, 0, 1, 0, 4, 0}, both, PixelLayout{1, 1, 1, 0, 2, 0}, 1);
  EXPECT_EQ(out, 1);
  const uint8_t pair[2] = {1, 0};
  downsamplePixels(&out, PixelLayout{0, 0, 1, 0, 4, 0}, pair, PixelLayout{1, 0, 1, 0, 2, 0}, 1);
  EXPECT_EQ(out, 0);
}

TEST(RecordPool, KeepsItsLastBlockAndFreesOthersThatEmpty) {
  RecordPool pool;
  initRecordPool(pool, 96, 2);
  void* a = poolAllocRecord(pool, nullptr);
  void* b = poolAllocRecord(pool, nullptr);
  void* c = poolAllocRecord(pool, nullptr);
  EXPECT_EQ(recordPoolBlockCount(pool), 2u);
  poolFreeRecord(pool, nullptr, c);
  EXPECT_EQ(recordPoolBlockCount(pool), 1u);
  poolFreeRecord(pool, nullptr, a);
  poolFreeRecord(pool, nullptr, b);
  EXPECT_EQ(recordPoolBlockCount(pool), 1u);
  releaseRecordPool(pool, nullptr);
}

TEST(Processor, CoreCounts) {
  const std::pair<int, int> eightCoresSixteenThreads[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7},
                                                          {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}};
  EXPECT_EQ(countPhysicalCores(eightCoresSixteenThreads), 8u);
  EXPECT_EQ(countFromAffinityMask(0b1011), 3u);
  EXPECT_EQ(countFromAffinityMask(~0ull), 32u);
  EXPECT_GE(processorCount(), 1u);
}

TEST(Fonts, MurmurHashAndFontRecognition) {
  EXPECT_EQ(murmurHash3(reinterpret_cast<const uint8_t*>(""), 0, 0), 0u);
  EXPECT_EQ(murmurHash3(reinterpret_cast<const uint8_t*>("hello"), 5, 0), 0x248bfa47u);
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(font.empty());
  EXPECT_TRUE(isReadableFont(font.data(), uint32_t(font.size()), 0));
  EXPECT_FALSE(isReadableFont(font.data(), 200, 0));
  EXPECT_FALSE(isReadableFont(font.data(), uint32_t(font.size()), 1));
}

TEST(Shaders, EveryBuiltinShaderTextValidates) {
  auto validate = [](const std::string& text, const char* stage) {
    char path[] = "/tmp/mattra_shaderXXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    const std::string command = std::string(GLSLANG_VALIDATOR) + " -S " + stage + " " + path + " > /dev/null";
    const int status = std::system(command.c_str());
    unlink(path);
    return status == 0;
  };
  EXPECT_TRUE(validate(builtinVertexShader(0), "vert"));
  int checked = 0;
  for (uint32_t p = 0; p < kBuiltinPrograms; ++p)
    if (const BuiltinProgramSource* source = builtinProgramSource(p)) {
      EXPECT_TRUE(validate(source->fragment, "frag")) << "program " << p;
      ++checked;
    }
  EXPECT_GT(checked, 0);
}
