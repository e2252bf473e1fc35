// Compiled material binaries come from outside the engine: whatever the bytes,
// creating a handle must either refuse them with a status code or give a
// handle whose descriptions can be read and whose outputs compute (on a GL
// context when the run has an X server, each node at most 16 x 16 texels).
#include "mattraengine/include/mattra_ogl3.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Mesa keeps allocations for the life of the process.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

bool makeGlContext() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const int fbAttributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), fbAttributes, &count);
  if (!configs || count == 0)
    return false;
  auto create = reinterpret_cast<GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*)>(
      glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  const int attributes[] = {0x2091, 4, 0x2092, 5, 0x9126, 1, None};  // 4.5 core
  GLXContext context = create ? create(display, configs[0], nullptr, True, attributes) : nullptr;
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
  GLXPbuffer pbuffer = glXCreatePbuffer(display, configs[0], pbufferAttributes);
  XFree(configs);
  return context && glXMakeContextCurrent(display, pbuffer, pbuffer, context);
}

MattraContext* engine() {
  static MattraContext* context = [] {
    MattraContext* c = nullptr;
    int device = 0;
    if (!makeGlContext() || mattraContextInitImpl(&c, &device, 0x1000A, 12) != MATTRA_OK)
      mattraContextInitImpl(&c, nullptr, 0x1000A, 12);
    return c;
  }();
  return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MattraContext* context = engine();
  void* block = std::aligned_alloc(16, (size + 15) / 16 * 16 + 16);
  std::memcpy(block, data, size);
  MattraHandle* handle = nullptr;
  if (mattraHandleInit(&handle, context, block, size, nullptr) == MATTRA_OK) {
    MattraHandleDesc desc{};
    mattraHandleGetDesc(handle, &desc);
    for (uint32_t i = 0; i < desc.outputCount; ++i) {
      MattraOutputDesc output{};
      mattraHandleGetOutputDesc(handle, i, &output);
    }
    for (uint32_t i = 0; i < desc.inputCount; ++i) {
      MattraInputDesc input{};
      MattraInputImageDesc image{};
      mattraHandleGetInputDesc(handle, i, &input);
      mattraHandleGetInputImageDesc(handle, i, &image);
      const float value[4] = {0.5f, 0.5f, 0.5f, 0.5f};
      mattraHandlePushSetInput(handle, 0, i, input.valueType, input.valueType <= 4 || input.valueType >= 8 ? value : nullptr, nullptr);
    }
    mattraHandleSetMaxNodeSize(handle, 4, 4);
    mattraHandlePushOutputs(handle, 0, nullptr, 0, 0);
    if (mattraHandleStart(handle, 0) == MATTRA_OK) {
      for (uint32_t i = 0; i < desc.outputCount; ++i) {
        MattraTextureOutput texture{};
        if (mattraHandleGetOutputs(handle, 0, i, 1, &texture) == MATTRA_OK)
          mattraContextTextureRelease(context, &texture.textureName);
      }
    }
    mattraHandleRelease(handle);
  }
  std::free(block);
  return 0;
}
