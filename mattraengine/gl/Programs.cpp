#include "mattraengine/gl/Programs.h"

#include "mattraengine/api/Context.h"
#include "mattraengine/core/Memory.h"

#include <GL/glew.h>

#include <cstring>

namespace mattra {
namespace {

ProgramInfo infos[kProgramSlots];

void compile(uint32_t shader, const char* text) {
  const GLint length = static_cast<GLint>(std::strlen(text));
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
}

uint32_t getVertexShader(GlBackend& b, uint32_t number) {
  uint32_t& name = b.programs.vertexShaders[number];
  if (name == 0xFFFFFFFFu) {
    name = glCreateShader(GL_VERTEX_SHADER);
    compile(name, builtinVertexShader(number));
  }
  return name;
}

void linkProgram(GlBackend& b, ProgramSlot& slot, uint32_t vertex, uint32_t fragment) {
  slot.program = glCreateProgram();
  glAttachShader(slot.program, vertex);
  glAttachShader(slot.program, fragment);
  glDeleteShader(fragment);
  glBindAttribLocation(slot.program, 0, "pos");
  glBindAttribLocation(slot.program, 1, "tx0");
  glBindAttribLocation(slot.program, 2, "tx1");
  glBindAttribLocation(slot.program, 3, "tx2");
  glLinkProgram(slot.program);
  glUseProgram(slot.program);
  b.state.currentProgram = slot.program;
}

void setUpProgram(GlBackend& b, ProgramSlot& slot, uint32_t number) {
  const BuiltinProgramSource* source = builtinProgramSource(number);
  ProgramInfo& info = infos[number];
  for (int i = 0; i < 4; ++i)
    info.samplers[i] = source->samplers[i] ? glGetUniformLocation(slot.program, source->samplers[i]) : -1;
  const char* names[8];
  GLuint indices[8];
  GLint offsets[8];
  GLsizei count = 0;
  for (int i = 0; i < 8 && source->members[i]; ++i)
    names[count++] = source->members[i];
  for (int i = 0; i < 8; ++i)
    info.members[i] = -1;
  if (count > 0) {
    glGetUniformIndices(slot.program, count, names, indices);
    for (GLsizei i = 0; i < count; ++i)
      offsets[i] = -1;
    for (GLsizei i = 0; i < count; ++i)
      if (indices[i] != GL_INVALID_INDEX)
        glGetActiveUniformsiv(slot.program, 1, &indices[i], GL_UNIFORM_OFFSET, &offsets[i]);
    for (GLsizei i = 0; i < count; ++i)
      info.members[i] = offsets[i];
    GLint size = 0;
    glGetActiveUniformBlockiv(slot.program, 0, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    info.blockSize = size;
  } else {
    info.blockSize = 0;
  }
  slot.uniformSlot = nullptr;
  if (info.blockSize != 0) {
    slot.uniformSlot = allocUniformSlot(b);
    glUniformBlockBinding(slot.program, 0, 0);
  }
}

}  // namespace

const ProgramInfo& programInfo(uint32_t program) { return infos[program]; }

ProgramSlot* getBuiltinProgram(GlBackend& b, uint32_t vertexShader, uint32_t number) {
  if (number >= kProgramSlots || !builtinProgramSource(number))
    return nullptr;
  ProgramSlot& slot = b.programs.programs[number];
  if (slot.program == 0xFFFFFFFFu) {
    const uint32_t vertex = getVertexShader(b, vertexShader);
    const uint32_t fragment = glCreateShader(GL_FRAGMENT_SHADER);
    compile(fragment, builtinProgramSource(number)->fragment);
    linkProgram(b, slot, vertex, fragment);
    setUpProgram(b, slot, number);
  }
  return &slot;
}

uint8_t* allocUniformSlot(GlBackend& b) {
  UniformRing& r = b.ring;
  if (r.buffer == 0xFFFFFFFFu) {
    glGenBuffers(1, &r.buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, r.buffer);
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glBufferStorage(GL_UNIFORM_BUFFER, 0x40000, nullptr, flags);
    r.base = static_cast<uint8_t*>(glMapBufferRange(GL_UNIFORM_BUFFER, 0, 0x40000, flags));
    r.nextSlot = 0;
    std::memset(r.fences, 0, sizeof(r.fences));
    r.readIndex = 0;
    r.writeIndex = 31;
  }
  uint8_t* slot = r.base + 256 * r.nextSlot;
  if (r.nextSlot % 32 == 0) {
    if (GLsync fence = static_cast<GLsync>(r.fences[r.readIndex])) {
      glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
      glDeleteSync(fence);
      r.fences[r.readIndex] = nullptr;
    }
    r.fences[r.writeIndex] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    r.readIndex = (r.readIndex + 1) % 32;
    r.writeIndex = (r.writeIndex + 1) % 32;
  }
  r.nextSlot = (r.nextSlot + 1) % 1024;
  return slot;
}

void writeMember(GlBackend& b, ProgramSlot& slot, uint32_t program, uint32_t member, const void* data, uint32_t bytes) {
  const int32_t offset = infos[program].members[member];
  if (offset < 0 || infos[program].blockSize <= 0)
    return;
  if (!slot.uniformSlot)
    slot.uniformSlot = allocUniformSlot(b);
  if (uint32_t(offset) + bytes <= 256)
    std::memcpy(slot.uniformSlot + offset, data, bytes);
}

void bindUniformSlot(GlBackend& b, ProgramSlot& slot) {
  if (!slot.uniformSlot)
    return;
  glBindBufferRange(GL_UNIFORM_BUFFER, 0, b.ring.buffer, slot.uniformSlot - b.ring.base, 256);
  slot.uniformSlot = nullptr;
}

ProgramSlot* getCachedProgram(GlBackend& b, const uint32_t key[4], const char* source, uint32_t length) {
  ProgramTable& t = b.programs;
  for (CachedProgram* e = t.cacheHead; e; e = e->next) {
    if (std::memcmp(e->key, key, 16) != 0)
      continue;
    if (e != t.cacheHead) {
      e->previous->next = e->next;
      if (e->next)
        e->next->previous = e->previous;
      e->previous = nullptr;
      e->next = t.cacheHead;
      t.cacheHead->previous = e;
      t.cacheHead = e;
    }
    return &e->slot;
  }
  if (t.cacheCount < 256) {
    ++t.cacheCount;
  } else {
    CachedProgram* last = t.cacheHead;
    while (last->next)
      last = last->next;
    if (last->previous)
      last->previous->next = nullptr;
    else
      t.cacheHead = nullptr;
    glDeleteProgram(last->slot.program);
    poolFreeRecord(b.context->records, b.context, last);
  }
  auto* e = static_cast<CachedProgram*>(poolAllocRecord(b.context->records, b.context));
  if (!e) {
    --t.cacheCount;
    return nullptr;
  }
  std::memcpy(e->key, key, 16);
  const uint32_t vertex = getVertexShader(b, 0);
  const uint32_t fragment = glCreateShader(GL_FRAGMENT_SHADER);
  const GLint len = static_cast<GLint>(length);
  glShaderSource(fragment, 1, &source, &len);
  glCompileShader(fragment);
  GLint ok = 0;
  glGetShaderiv(fragment, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(fragment);
    poolFreeRecord(b.context->records, b.context, e);
    --t.cacheCount;
    return nullptr;
  }
  linkProgram(b, e->slot, vertex, fragment);
  e->slot.uniformSlot = nullptr;
  e->previous = nullptr;
  e->next = t.cacheHead;
  if (t.cacheHead)
    t.cacheHead->previous = e;
  t.cacheHead = e;
  return &e->slot;
}

void releasePrograms(GlBackend& b) {
  ProgramTable& t = b.programs;
  while (CachedProgram* e = t.cacheHead) {
    t.cacheHead = e->next;
    glDeleteProgram(e->slot.program);
    poolFreeRecord(b.context->records, b.context, e);
  }
  t.cacheCount = 0;
  for (auto& slot : t.programs)
    if (slot.program != 0xFFFFFFFFu) {
      glDeleteProgram(slot.program);
      slot = ProgramSlot{};
    }
  for (auto& shader : t.vertexShaders)
    if (shader != 0xFFFFFFFFu) {
      glDeleteShader(shader);
      shader = 0xFFFFFFFFu;
    }
  UniformRing& r = b.ring;
  if (r.buffer != 0xFFFFFFFFu) {
    glBindBuffer(GL_UNIFORM_BUFFER, r.buffer);
    glUnmapBuffer(GL_UNIFORM_BUFFER);
    for (auto& fence : r.fences)
      if (fence) {
        glDeleteSync(static_cast<GLsync>(fence));
        fence = nullptr;
      }
    glDeleteBuffers(1, &r.buffer);
    r = UniformRing{};
  }
}

}  // namespace mattra
