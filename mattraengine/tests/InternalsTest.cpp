// Helpers of the engine tested on their own: format rules, conversions, the
// record pool, processor counting and the built-in shader texts.
#include "mattraengine/core/Processor.h"
#include "mattraengine/core/RecordPool.h"
#include "mattraengine/gl/PixelConvert.h"
#include "mattraengine/gl/PixelFormat.h"
#include "mattraengine/gl/Programs.h"
#include "mattraengine/jpeg/JpegImage.h"
#include "mattraengine/nodes/Distance.h"
#include "mattraengine/nodes/Renderers.h"
#include "mattraengine/nodes/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  for (uint32_t p = 0; p < kProgramSlots; ++p)
    if (const BuiltinProgramSource* source = builtinProgramSource(p)) {
      EXPECT_TRUE(validate(source->fragment, "frag")) << "program " << p;
      ++checked;
    }
  EXPECT_GT(checked, 0);
}

namespace {

// Runs a command line; true on exit status 0.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A binary PPM or PGM body after its three header lines.
std::vector<uint8_t> netpbmPixels(const std::vector<uint8_t>& file) {
  size_t at = 0;
  for (int lines = 0; lines < 3 && at < file.size(); ++at)
    if (file[at] == '\n')
      ++lines;
  return std::vector<uint8_t>(file.begin() + std::ptrdiff_t(at), file.end());
}

struct JpegFixture {
  std::string dir;
  JpegFixture() {
    char path[] = "/tmp/mattra_jpegXXXXXX";
    dir = mkdtemp(path);
  }
  ~JpegFixture() { run("rm -rf " + dir); }
  // A 100 x 60 picture with gradients and edges.
  void writeSource(bool grey) {
    std::ofstream out(dir + "/source.ppm", std::ios::binary);
    out << (grey ? "P5\n" : "P6\n") << "100 60\n255\n";
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint8_t r = uint8_t(x * 255 / 99), g = uint8_t(y * 255 / 59), b = uint8_t(((x / 10 + y / 10) & 1) * 200 + 20);
        if (grey)
          out.put(char((r + g + b) / 3));
        else
          out.put(char(r)).put(char(g)).put(char(b));
      }
  }
};

}  // namespace

TEST(Jpeg, BaselineStreamsDecodeWithinTwoLevelsOfDjpeg) {
  struct Case {
    const char* what;
    const char* options;
    bool grey;
  };
  // Colour differs from djpeg's by at most 2 levels, except where full-size
  // chroma has sharp edges: blue is luma plus 1.772 times Cb, so one level of
  // difference between the two inverse transforms of a chroma block becomes
  // up to 3 levels of blue.
  const Case cases[] = {{"4:4:4", "-baseline -sample 1x1", false},
                        {"4:2:0", "-baseline -sample 2x2", false},
                        {"4:2:0 with a restart per row", "-baseline -sample 2x2 -restart 1", false},
                        {"grey", "-baseline -grayscale", true}};
  for (const Case& c : cases) {
    JpegFixture f;
    f.writeSource(c.grey);
    ASSERT_TRUE(run("cjpeg -quality 90 " + std::string(c.options) + " -outfile " + f.dir + "/a.jpg " + f.dir + "/source.ppm"));
    ASSERT_TRUE(run("djpeg -nosmooth -outfile " + f.dir + "/a.pnm " + f.dir + "/a.jpg"));
    const std::vector<uint8_t> jpeg = readFile(f.dir + "/a.jpg");
    const std::vector<uint8_t> reference = netpbmPixels(readFile(f.dir + "/a.pnm"));
    JpegFrame frame{};
    ASSERT_TRUE(findJpegFrame(jpeg.data(), jpeg.size(), frame)) << c.what;
    EXPECT_EQ(frame.width, 100u);
    EXPECT_EQ(frame.height, 60u);
    const uint32_t bpp = c.grey ? 2 : 4;
    std::vector<uint8_t> pixels(size_t(128) * 64 * bpp, 0);
    ASSERT_TRUE(decodeJpeg(jpeg.data(), jpeg.size(), pixels.data(), 7, 6, bpp, false)) << c.what;
    int worst = 0, beyondOne = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint8_t* p = pixels.data() + (size_t(y) * 128 + x) * bpp;
        if (c.grey) {
          worst = std::max(worst, std::abs(int(p[0]) - int(reference[size_t(y) * 100 + x])));
          EXPECT_EQ(p[0], p[1]);
        } else {
          const uint8_t* r = reference.data() + (size_t(y) * 100 + x) * 3;
          const int d = std::max({std::abs(p[2] - r[0]), std::abs(p[1] - r[1]), std::abs(p[0] - r[2])});
          worst = std::max(worst, d);
          beyondOne += d > 1;
          EXPECT_EQ(p[3], 255);
        }
      }
    EXPECT_LE(worst, std::string(c.what) == "4:4:4" ? 3 : 2) << c.what << " (" << beyondOne << " values off by more than 1)";
  }
}

TEST(Jpeg, StreamsOutsideTheBaselineProcessDecodeNothing) {
  JpegFixture f;
  f.writeSource(false);
  ASSERT_TRUE(run("cjpeg -progressive -outfile " + f.dir + "/p.jpg " + f.dir + "/source.ppm"));
  ASSERT_TRUE(run("cjpeg -baseline -sample 2x1 -outfile " + f.dir + "/s.jpg " + f.dir + "/source.ppm"));
  std::vector<uint8_t> pixels(size_t(128) * 64 * 4, 7);
  for (const char* name : {"/p.jpg", "/s.jpg"}) {
    const std::vector<uint8_t> jpeg = readFile(f.dir + name);
    EXPECT_FALSE(decodeJpeg(jpeg.data(), jpeg.size(), pixels.data(), 7, 6, 4, false)) << name;
  }
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 7; }));
  // Every truncation of a baseline stream stays inside its bytes and the pixels.
  ASSERT_TRUE(run("cjpeg -baseline -outfile " + f.dir + "/b.jpg " + f.dir + "/source.ppm"));
  const std::vector<uint8_t> jpeg = readFile(f.dir + "/b.jpg");
  for (size_t n = 0; n < jpeg.size(); n += 97) {
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(n));
    decodeJpeg(cut.data(), cut.size(), pixels.data(), 7, 6, 4, false);
  }
}

TEST(Transform, PrefilterLevelsAndExactness) {
  TransformParams t{};
  t.m[0] = t.m[3] = 4;
  EXPECT_EQ(prefilterLevel(t, 8, 8, 8, 8), 2u);
  t.m[0] = t.m[3] = 1.3f;
  EXPECT_EQ(prefilterLevel(t, 8, 8, 8, 8), 0u);
  t.explicitLevel = true;
  t.level = 5;
  EXPECT_EQ(prefilterLevel(t, 8, 8, 8, 8), 5u);
  TransformParams quarter{};
  quarter.m[1] = 1;
  quarter.m[2] = -1;
  EXPECT_TRUE(isExactTransform(quarter));
  quarter.offset[0] = 0.5f;
  EXPECT_FALSE(isExactTransform(quarter));
}

TEST(Distance, PropagationPassCounts) {
  EXPECT_EQ(propagationPasses(10, 10), 8u);
  EXPECT_EQ(propagationPasses(2, 2), 0u);
  EXPECT_EQ(propagationPasses(6, 3), 4u);
}

TEST(Renderers, GradientMapUniformIgnoresTheGradientHeight) {
  for (uint8_t height : {0, 4, 9}) {
    ImageDesc gradient{};
    gradient.log2Width = 8;
    gradient.log2Height = height;
    float g[4];
    gradientMapUniform(0, gradient, 0.5f, g);
    EXPECT_FLOAT_EQ(g[0], 0.99609375f);
    EXPECT_FLOAT_EQ(g[1], 0.0f);
    EXPECT_FLOAT_EQ(g[2], 0.001953125f);
    EXPECT_FLOAT_EQ(g[3], 0.5f);
  }
}

TEST(Shaders, BuiltinProgramsSitAtTheirNumbers) {
  struct Case {
    uint32_t program;
    const char* firstSampler;
    int memberIndex;
    const char* member;
  };
  const Case cases[] = {{0, "inp", -1, nullptr}, {1, "in0", 1, "in0tr"},   {3, nullptr, 0, "col0"},
                        {7, "in0", 4, "flags1"}, {12, "in0", 4, "flags0"}, {15, "in0", 3, "mux1"},
                        {18, "in0", 0, "uvstep"}, {20, "in0", 4, "distmsk"}, {21, "in0", 2, "distmode"},
                        {25, "in0", 2, "grm"},   {31, "in0", 6, "clamprng"}, {32, "in0", 4, "s"},
                        {33, "in0", 3, "input2alpha"}, {37, "in0", 2, "t"}, {39, "in0", 3, "d"}};
  for (const Case& c : cases) {
    const BuiltinProgramSource* source = builtinProgramSource(c.program);
    ASSERT_NE(source, nullptr) << c.program;
    if (c.firstSampler)
      EXPECT_STREQ(source->samplers[0], c.firstSampler) << c.program;
    else
      EXPECT_EQ(source->samplers[0], nullptr) << c.program;
    if (c.member)
      EXPECT_STREQ(source->members[c.memberIndex], c.member) << c.program;
  }
  for (uint32_t missing : {4u, 13u, 40u, 63u})
    EXPECT_EQ(builtinProgramSource(missing), nullptr) << missing;
}
