// The fixture of the GL tests: the engine context on the shared debug GL
// context, callbacks that record computed outputs and rendered nodes, and a
// test that fails on any GL error message.
#pragma once

#include "mattraengine/include/mattra_ogl3.h"
#include "mattraengine/tests/BinaryWriter.h"
#include "mattraengine/tests/GlxTestContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace mattratest {

inline std::vector<uint32_t> computedOutputs;
inline std::vector<uint32_t> renderedNodes;

inline void onOutput(MattraHandle*, uint32_t index, uint64_t) { computedOutputs.push_back(index); }
inline void onNode(MattraHandle*, uint64_t, uint32_t after, uint32_t node) {
  if (after)
    renderedNodes.push_back(node);
}

class GlEngine : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.valid()) << "no debug GL context";
    gl.clearErrors();
    int device = 0;
    ASSERT_EQ(mattraContextInitImpl(&context, &device, 0x1000A, -1), MATTRA_OK);
    computedOutputs.clear();
    renderedNodes.clear();
    mattraContextSetCallback(context, MATTRA_CB_OUTPUT_COMPUTED, reinterpret_cast<MattraCallback>(&onOutput));
    mattraContextSetCallback(context, MATTRA_CB_NODE_RENDER, reinterpret_cast<MattraCallback>(&onNode));
  }
  void TearDown() override {
    EXPECT_EQ(mattraContextRelease(context), MATTRA_OK);
    EXPECT_TRUE(gl.errors().empty()) << (gl.errors().empty() ? "" : gl.errors().front());
  }
  // A handle on the binary, with image input 0 set when an image is given,
  // that has computed every output; null when a step failed.
  MattraHandle* computeAll(const Binary& binary, const void* image = nullptr) {
    MattraHandle* h = nullptr;
    if (mattraHandleInit(&h, context, binary.data(), binary.size, nullptr) != MATTRA_OK)
      return nullptr;
    const bool ok = (!image || mattraHandlePushSetInput(h, 0, 0, MATTRA_IMAGE, image, nullptr) == MATTRA_OK) &&
                    mattraHandlePushOutputs(h, 0, nullptr, 0, 0) == MATTRA_OK && mattraHandleStart(h, 0) == MATTRA_OK;
    if (!ok) {
      mattraHandleRelease(h);
      return nullptr;
    }
    return h;
  }
  std::vector<uint8_t> readRgba8(uint32_t name, int size) {
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  GlxTestContext& gl = GlxTestContext::shared();
  MattraContext* context = nullptr;
};

}  // namespace mattratest
