#include "mattraengine/tests/GlxTestContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

namespace mattratest {
namespace {

void GLAPIENTRY onMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                          const void* user) {
  if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
    static_cast<std::vector<std::string>*>(const_cast<void*>(user))->push_back(message);
}

}  // namespace

GlxTestContext::GlxTestContext() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return;
  display_ = display;
  const int fbAttributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), fbAttributes, &count);
  if (!configs || count == 0)
    return;
  auto createContext = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
      glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 4, GLX_CONTEXT_MINOR_VERSION_ARB, 5,
                                   GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                                   GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_DEBUG_BIT_ARB, None};
  GLXContext context = createContext ? createContext(display, configs[0], nullptr, True, contextAttributes) : nullptr;
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
  pbuffer_ = glXCreatePbuffer(display, configs[0], pbufferAttributes);
  XFree(configs);
  if (!context)
    return;
  context_ = context;
  makeCurrent();
  auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(
      glXGetProcAddress(reinterpret_cast<const GLubyte*>("glDebugMessageCallback")));
  if (!callback)
    return;
  glEnable(GL_DEBUG_OUTPUT);
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  callback(onMessage, &errors_);
  valid_ = true;
}

GlxTestContext& GlxTestContext::shared() {
  static GlxTestContext context;
  return context;
}

void GlxTestContext::makeCurrent() {
  glXMakeContextCurrent(static_cast<Display*>(display_), pbuffer_, pbuffer_, static_cast<GLXContext>(context_));
}

GlxTestContext::~GlxTestContext() {
  auto* display = static_cast<Display*>(display_);
  if (!display)
    return;
  glXMakeContextCurrent(display, None, None, nullptr);
  if (context_)
    glXDestroyContext(display, static_cast<GLXContext>(context_));
  if (pbuffer_)
    glXDestroyPbuffer(display, pbuffer_);
  XCloseDisplay(display);
}

}  // namespace mattratest
