#include "mattraengine/gl/GlBackend.h"

#include "mattraengine/api/Context.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>

namespace mattra {

bool glVersionSufficient(const char* version, bool hasUniformBufferAndStorage) {
  if (!version || !version[0] || version[1] != '.')
    return true;
  if (version[0] >= '0' && version[0] <= '2')
    return false;
  if (version[0] == '3')
    return hasUniformBufferAndStorage;
  return true;
}

uint32_t maxTextureLog2From(int32_t size) {
  if (size <= 0)
    return 0;
  uint32_t log2 = 0;
  while ((int64_t(1) << (log2 + 1)) <= size)
    ++log2;
  return log2 > 14 ? 14 : log2;
}

Handle* chargedHandle(GlBackend& backend) { return backend.context ? backend.context->currentHandle : nullptr; }

uint32_t setupGlState(GlBackend& b, bool firstSetup) {
  EngineGlState& s = b.state;
  if (firstSetup) {
    glewExperimental = GL_TRUE;
    glewInit();
    glGetError();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version)
      return 1;  // no GL context is current on this thread
    const bool extensions = glewIsSupported("GL_ARB_uniform_buffer_object GL_ARB_buffer_storage ");
    if (!glVersionSufficient(version, extensions))
      return 1;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    s.maxTextureLog2 = maxTextureLog2From(maxSize);
    for (uint32_t type = 0; type < 4; ++type) {
      b.formatCaps[4 * type + 0] = 255;  // one channel
      b.formatCaps[4 * type + 1] = 0;    // two channels
      b.formatCaps[4 * type + 2] = 255;  // four channels
      b.formatCaps[4 * type + 3] = 0;
    }
    glGenFramebuffers(1, &s.framebuffer);
    glGenVertexArrays(1, &s.vertexArray);
  } else {
    b.blendKey = 0xFFFF88;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
  s.viewportWidth = s.viewportHeight = -1;
  s.colorMask = 15;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  s.scissorEnabled = 0;
  glDisable(GL_SCISSOR_TEST);
  std::memset(s.scissor, 0, sizeof(s.scissor));
  s.blendEnabled = 0;
  glDisable(GL_BLEND);
  s.currentProgram = 0xFFFFFFFFu;
  s.activeTexture = 0;
  glBindVertexArray(s.vertexArray);
  s.boundVertexArray = s.vertexArray;
  s.backend = &b;
  return 0;
}

void bindDrawTarget(DrawTarget& t) {
  EngineGlState& s = t.backend->state;
  if (!(t.flags & 1)) {
    t.flags |= 1;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture->glName, 0);
    const int32_t w = 1 << t.texture->desc.log2Width, h = 1 << t.texture->desc.log2Height;
    if (w != s.viewportWidth || h != s.viewportHeight) {
      glViewport(0, 0, w, h);
      s.viewportWidth = w;
      s.viewportHeight = h;
    }
    if (t.writeMask != s.colorMask) {
      glColorMask(t.writeMask & 1, (t.writeMask >> 1) & 1, (t.writeMask >> 2) & 1, (t.writeMask >> 3) & 1);
      s.colorMask = t.writeMask;
    }
  }
  if (t.scissor[3] != 0) {
    if (!s.scissorEnabled) {
      glEnable(GL_SCISSOR_TEST);
      s.scissorEnabled = 1;
    }
    if (std::memcmp(t.scissor, s.scissor, sizeof(s.scissor)) != 0) {
      glScissor(t.scissor[0], t.scissor[1], t.scissor[2] - t.scissor[0], t.scissor[3] - t.scissor[1]);
      std::memcpy(s.scissor, t.scissor, sizeof(s.scissor));
    }
  } else if (s.scissorEnabled) {
    glDisable(GL_SCISSOR_TEST);
    s.scissorEnabled = 0;
  }
}

void resetSamplerCache(SamplerCache& c) {
  c = SamplerCache{GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, 0, 1000, {0, 0, 0, 0}};
}

void finishDrawTarget(DrawTarget& t) {
  if (t.flags & 2) {
    t.flags &= ~2;
    return;
  }
  if (t.texture->desc.storage & StorageMipChain) {
    const GLenum target = t.texture->desc.textureType == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    glBindTexture(target, t.texture->glName);
    applySamplerState(target, SamplerState{3, 0x11, 0, 255, {0, 0, 0, 0}}, t.texture->sampler);
    glGenerateMipmap(target);
  }
  t.flags &= ~1;
}

void drawFullScreenTriangle(GlBackend& b) {
  EngineGlState& s = b.state;
  if (s.boundVertexArray != s.vertexArray) {
    glBindVertexArray(s.vertexArray);
    s.boundVertexArray = s.vertexArray;
  }
  if (s.blendEnabled) {
    glDisable(GL_BLEND);
    s.blendEnabled = 0;
    b.blendKey = 0xFFFF88;
  }
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void applySamplerState(uint32_t target, const SamplerState& st, SamplerCache& c) {
  static const GLint minFilters[6] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                                      GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST, GL_LINEAR};
  const uint32_t mipMode = st.mipMode > 2 ? 2 : st.mipMode;
  const GLint minFilter = minFilters[2 * mipMode + ((st.filter >> 4) & 1)];
  if (minFilter != c.minFilter)
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, c.minFilter = minFilter);
  const GLint magFilter = (st.filter & 0xF) == 1 ? GL_LINEAR : GL_NEAREST;
  if (magFilter != c.magFilter)
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, c.magFilter = magFilter);
  const GLint clamp = (st.wrap & 4) ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
  const GLint wrapS = (st.wrap & 1) ? GL_REPEAT : clamp;
  if (wrapS != c.wrapS)
    glTexParameteri(target, GL_TEXTURE_WRAP_S, c.wrapS = wrapS);
  if ((st.wrap & 4) && std::memcmp(st.border, c.border, sizeof(c.border)) != 0) {
    glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, st.border);
    std::memcpy(c.border, st.border, sizeof(c.border));
  }
  const GLint base = (mipMode == 2 || st.level == 255) ? 0 : st.level;
  if (base != c.baseLevel)
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, c.baseLevel = base);
  const GLint maxLevel = mipMode == 2 ? 0 : st.level == 255 ? 1000 : st.level;
  if (maxLevel != c.maxLevel)
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, c.maxLevel = maxLevel);
  if (target == GL_TEXTURE_2D) {
    const GLint wrapT = (st.wrap & 2) ? GL_REPEAT : clamp;
    if (wrapT != c.wrapT)
      glTexParameteri(target, GL_TEXTURE_WRAP_T, c.wrapT = wrapT);
  }
}

void useProgram(GlBackend& b, uint32_t program) {
  if (b.state.currentProgram != program) {
    glUseProgram(program);
    b.state.currentProgram = program;
  }
}

void activeTexture(GlBackend& b, uint32_t unit) {
  const uint32_t e = GL_TEXTURE0 + unit;
  if (b.state.activeTexture != e) {
    glActiveTexture(e);
    b.state.activeTexture = e;
  }
}

void bindTextureUnit(GlBackend& b, uint32_t unit, PoolTexture* texture, const SamplerState& sampler) {
  activeTexture(b, unit);
  glBindTexture(GL_TEXTURE_2D, texture->glName);
  applySamplerState(GL_TEXTURE_2D, sampler, texture->sampler);
}

void tearDownGl(GlBackend& b) {
  EngineGlState& s = b.state;
  if (s.framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &s.framebuffer);
    s.framebuffer = 0;
  }
  if (s.vertexArray) {
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &s.vertexArray);
    s.vertexArray = 0;
  }
}

}  // namespace mattra
