// Two measurements of the material engine, each with its reference in the run:
// - bookkeeping: a 10 000-node chain of nodes without a renderer, computed for
//   one output; the reference walks the same chain's input lists in a plain
//   loop. Reported as nanoseconds per node.
// - node passes: the levels node at 2048 x 2048 through the whole engine (one
//   job, output texture handed over), against one full-screen GL pass doing
//   the same arithmetic with a program of its own. Reported as megapixels per
//   second.
#include "mattraengine/include/mattra_ogl3.h"
#include "mattraengine/tests/BinaryWriter.h"
#include "mattraengine/tests/GlxTestContext.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace mattratest;

namespace {

struct Engine {
  GlxTestContext gl;
  MattraContext* context = nullptr;
  Engine() {
    int device = 0;
    if (gl.valid())
      mattraContextInitImpl(&context, &device, 0x1000A, 12);
    glewExperimental = GL_TRUE;
    glewInit();
    glGetError();
  }
};

Engine& engine() {
  static Engine e;
  return e;
}

constexpr uint32_t kChain = 10000;

Binary chainBinary() {
  BinaryBuilder b;
  for (uint32_t i = 0; i < kChain; ++i) {
    TestNode n;
    n.record = {28, 0x44, 0, 0};  // a kind without a renderer
    if (i > 0)
      n.inputs = {i - 1};
    b.nodes.push_back(n);
  }
  b.outputs.push_back({1, 0, 0, MATTRA_FLOAT, kChain - 1});
  return b.build();
}

void BM_BookkeepingPerNode(benchmark::State& state) {
  Engine& e = engine();
  if (!e.context) {
    state.SkipWithError("no GL context");
    return;
  }
  Binary binary = chainBinary();
  MattraHandle* h = nullptr;
  mattraHandleInit(&h, e.context, binary.data(), binary.size, nullptr);
  for (auto _ : state) {
    mattraHandlePushOutputs(h, 0, nullptr, 0, 0);
    mattraHandleStart(h, 0);
  }
  mattraHandleRelease(h);
  state.counters["ns_per_node"] =
      benchmark::Counter(double(state.iterations()) * kChain, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BookkeepingPerNode)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReferenceChainWalk(benchmark::State& state) {
  std::vector<uint32_t> inputs(kChain), needed(kChain);
  for (uint32_t i = 1; i < kChain; ++i)
    inputs[i] = i - 1;
  for (auto _ : state) {
    uint32_t node = kChain - 1;
    while (node > 0) {
      needed[node] = 1;
      node = inputs[node];
    }
    for (uint32_t i = 0; i < kChain; ++i)
      needed[i] = 0;
    benchmark::DoNotOptimize(needed.data());
  }
  state.counters["ns_per_node"] =
      benchmark::Counter(double(state.iterations()) * kChain, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceChainWalk)->Unit(benchmark::kMicrosecond);

constexpr uint8_t kLog2 = 11;  // 2048 x 2048

void setPixels(benchmark::State& state) {
  state.counters["Mpixels_per_s"] =
      benchmark::Counter(double(state.iterations()) * (1u << kLog2) * (1u << kLog2) / 1e6, benchmark::Counter::kIsRate);
}

void BM_LevelsNode(benchmark::State& state) {
  Engine& e = engine();
  if (!e.context) {
    state.SkipWithError("no GL context");
    return;
  }
  const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
  BinaryBuilder b;
  b.nodes.push_back(uniformColorNode(kLog2, colour));
  b.nodes.push_back(levelsNode(kLog2, 0, 0.1f, 0.9f, 0.6f, 0.0f, 1.0f, true));
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 1});
  b.outputs.push_back({2, 0x0001, 0, MATTRA_IMAGE, 0});
  Binary binary = b.build();
  MattraHandle* h = nullptr;
  mattraHandleInit(&h, e.context, binary.data(), binary.size, nullptr);
    const uint32_t colourOutput[] = {1}, levelsOutput[] = {0};
  mattraHandlePushOutputs(h, 0, colourOutput, 1, 0);
  mattraHandleStart(h, 0);
  MattraTextureOutput colourTexture{};
  mattraHandleGetOutputs(h, 0, 1, 1, &colourTexture);
  for (auto _ : state) {
    mattraHandlePushOutputs(h, 0, levelsOutput, 1, 0);
    mattraHandleStart(h, 0);
    MattraTextureOutput out{};
    mattraHandleGetOutputs(h, 0, 0, 1, &out);
    glFinish();
    mattraContextTextureRelease(e.context, &out.textureName);
  }
  mattraContextTextureRelease(e.context, &colourTexture.textureName);
  mattraHandleRelease(h);
  setPixels(state);
}
BENCHMARK(BM_LevelsNode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlendNode(benchmark::State& state) {
  Engine& e = engine();
  if (!e.context) {
    state.SkipWithError("no GL context");
    return;
  }
  const float background[4] = {0.2f, 0.4f, 0.6f, 1.0f}, foreground[4] = {0.5f, 0.1f, 0.3f, 1.0f};
  BinaryBuilder b;
  b.nodes.push_back(uniformColorNode(kLog2, background));
  b.nodes.push_back(uniformColorNode(kLog2, foreground));
  b.nodes.push_back(blendNode(kLog2, 0, 1, 3, 0.5f));  // multiply at half opacity
  b.outputs.push_back({1, 0x0001, 0, MATTRA_IMAGE, 2});
  Binary binary = b.build();
  MattraHandle* h = nullptr;
  mattraHandleInit(&h, e.context, binary.data(), binary.size, nullptr);
  for (auto _ : state) {
    mattraHandlePushOutputs(h, 0, nullptr, 0, 0);
    mattraHandleStart(h, 0);
    MattraTextureOutput out{};
    mattraHandleGetOutputs(h, 0, 0, 1, &out);
    glFinish();
    mattraContextTextureRelease(e.context, &out.textureName);
  }
  mattraHandleRelease(h);
  setPixels(state);
}
BENCHMARK(BM_BlendNode)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kVertex =
    "#version 330 core\nout vec2 uv;\nvoid main() { vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));"
    " uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n";
const char* kBlendFragment =
    "#version 330 core\nin vec2 uv;\nout vec4 color;\nuniform sampler2D bg;\nuniform sampler2D fg;\n"
    "void main() { vec4 b = texture(bg, uv), f = texture(fg, uv); float a = 0.5 * f.a;\n"
    "  color = vec4(mix(b.rgb, b.rgb * f.rgb, a), b.a + a * (1.0 - b.a)); }\n";
const char* kLevelsFragment =
    "#version 330 core\nin vec2 uv;\nout vec4 color;\nuniform sampler2D src;\nuniform vec4 il, im, ir, ol, oh;\n"
    "void main() { vec4 x = clamp((texture(src, uv) - il) * ir, 0.0, 1.0); x = pow(x, im); color = mix(ol, oh, x); }\n";

uint32_t compileProgram(const char* fragment) {
  auto shader = [](GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  glAttachShader(p, shader(GL_VERTEX_SHADER, kVertex));
  glAttachShader(p, shader(GL_FRAGMENT_SHADER, fragment));
  glLinkProgram(p);
  return p;
}

GLuint makeTexture(int size) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return t;
}

void BM_ReferenceLevelsPass(benchmark::State& state) {
  Engine& e = engine();
  if (!e.context) {
    state.SkipWithError("no GL context");
    return;
  }
  const int size = 1 << kLog2;
  GLuint program = compileProgram(kLevelsFragment), source = makeTexture(size), vao = 0, fbo = 0;
  glGenVertexArrays(1, &vao);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program);
  glUniform4f(glGetUniformLocation(program, "il"), 0.1f, 0.1f, 0.1f, 0.1f);
  glUniform4f(glGetUniformLocation(program, "im"), 2.6f, 2.6f, 2.6f, 2.6f);
  glUniform4f(glGetUniformLocation(program, "ir"), 1.25f, 1.25f, 1.25f, 1.25f);
  glUniform4f(glGetUniformLocation(program, "ol"), 0, 0, 0, 0);
  glUniform4f(glGetUniformLocation(program, "oh"), 1, 1, 1, 1);
  for (auto _ : state) {
    // The same work as the engine's job: the colour, then the levels pass.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint target = makeTexture(size);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, size, size);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    glDeleteTextures(1, &target);
  }
  glDeleteTextures(1, &source);
  glDeleteFramebuffers(1, &fbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  mattraContextRestoreStates(e.context);
  setPixels(state);
}
BENCHMARK(BM_ReferenceLevelsPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceBlendPass(benchmark::State& state) {
  Engine& e = engine();
  if (!e.context) {
    state.SkipWithError("no GL context");
    return;
  }
  const int size = 1 << kLog2;
  GLuint program = compileProgram(kBlendFragment), background = makeTexture(size), foreground = makeTexture(size);
  GLuint vao = 0, fbo = 0;
  glGenVertexArrays(1, &vao);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "bg"), 0);
  glUniform1i(glGetUniformLocation(program, "fg"), 1);
  for (auto _ : state) {
    // The same work as the engine's job: both colours, then the blend pass.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, background, 0);
    glViewport(0, 0, size, size);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, foreground, 0);
    glClearColor(0.5f, 0.1f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint target = makeTexture(size);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, background);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, foreground);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    glDeleteTextures(1, &target);
  }
  GLuint textures[2] = {background, foreground};
  glDeleteTextures(2, textures);
  glDeleteFramebuffers(1, &fbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  mattraContextRestoreStates(e.context);
  setPixels(state);
}
BENCHMARK(BM_ReferenceBlendPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
