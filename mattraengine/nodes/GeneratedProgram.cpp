#include "mattraengine/nodes/GeneratedProgram.h"

#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

namespace mattra {

bool readGeneratedProgram(const CodeContext& code, uint32_t offset, GeneratedProgramRecord& r) {
  const uint64_t size = code.dataSize;
  auto word = [&](uint64_t at, uint32_t& out) {
    if (at + 4 > size)
      return false;
    out = readLe<uint32_t>(code.dataBlock + at);
    return true;
  };
  uint64_t at = offset;
  if (!word(at, r.flags) || !word(at + 4, r.valueCount) || !word(at + 8, r.samplerCount))
    return false;
  for (int i = 0; i < 4; ++i)
    if (!word(at + 12 + 4 * i, r.key[i]))
      return false;
  if (!word(at + 28, r.sourceLength))
    return false;
  at += 32;
  const uint64_t textBytes = (uint64_t(r.sourceLength) & ~uint64_t(3)) + 4;
  if (at + textBytes > size || r.valueCount > 0xFFFF || r.samplerCount > 0xFFFF)
    return false;
  r.source = reinterpret_cast<const char*>(code.dataBlock + at);
  at += textBytes;
  r.valueDescriptors = code.dataBlock + at;
  at += 4ull * r.valueCount;
  r.samplerDescriptors = code.dataBlock + at;
  at += 4ull * r.samplerCount;
  return word(at, r.cpuFunction);
}

void uniformName(char out[6], char letter, uint32_t index) {
  std::snprintf(out, 6, "%c%04X", letter, index & 0xFFFF);
}

void setUniformByType(int32_t location, uint32_t type, const uint32_t* value) {
  if (location == -1)
    return;
  const auto* f = reinterpret_cast<const GLfloat*>(value);
  const auto* i = reinterpret_cast<const GLint*>(value);
  switch (type) {
  case 257: glUniform1fv(location, 1, f); break;
  case 258: glUniform2fv(location, 1, f); break;
  case 259: glUniform3fv(location, 1, f); break;
  case 260: glUniform4fv(location, 1, f); break;
  case 513: glUniform1uiv(location, 1, value); break;
  case 514: glUniform2uiv(location, 1, value); break;
  case 515: glUniform3uiv(location, 1, value); break;
  case 516: glUniform4uiv(location, 1, value); break;
  case 769: glUniform1iv(location, 1, i); break;
  case 770: glUniform2iv(location, 1, i); break;
  case 771: glUniform3iv(location, 1, i); break;
  case 772: glUniform4iv(location, 1, i); break;
  default: break;
  }
}

TextureRef* renderGeneratedProgram(Handle& h, GlBackend& b, const NodeParams& p, TextureRef* const* inputs,
                                   uint32_t inputCount, const ImageDesc& output) {
  GeneratedProgramRecord record{};
  if (!readGeneratedProgram(h.committed, p.program.offset, record))
    return nullptr;
  // The source text ends inside its words; GL gets its length up to the first zero.
  const uint32_t length = static_cast<uint32_t>(strnlen(record.source, record.sourceLength));
  if (!glUniform1uiv)
    return nullptr;  // the CPU version needs native code, which the engine does not run
  ProgramSlot* slot = getCachedProgram(b, record.key, record.source, length);
  if (!slot)
    return nullptr;
  DrawTarget t{};
  if (!initDrawTarget(t, b, output, inputs, inputCount))
    return nullptr;
  if (p.hasRegion())
    std::memcpy(t.scissor, p.region, sizeof(p.region));
  bindDrawTarget(t);
  useProgram(b, slot->program);
  char name[6];
  uint32_t unit = 0;
  for (uint32_t i = 0; i < record.samplerCount && i < inputCount; ++i) {
    const uint32_t m = readLe<uint32_t>(record.samplerDescriptors + 4 * i);
    uniformName(name, 's', i);
    const GLint location = glGetUniformLocation(slot->program, name);
    if (location == -1 || !inputs[i])
      continue;
    glUniform1i(location, GLint(unit));
    const uint8_t wrap = ((m >> 2) & 3) == 2 ? 0 : 3;
    const uint8_t filter = (m & 3) == 1 ? 0x00 : 0x11;
    bindTextureUnit(b, unit, inputs[i]->texture, SamplerState{wrap, filter, 2, 0, {}});
    ++unit;
    if (m & 0x10) {
      uniformName(name, 'g', i);
      const uint32_t mask = inputs[i]->mask;
      glUniform4f(glGetUniformLocation(slot->program, name), float(mask & 1), float((mask >> 1) & 1),
                  float((mask >> 2) & 1), float((mask >> 3) & 1));
    }
    if ((m & 3) == 3 || ((m >> 2) & 3) == 3) {
      uniformName(name, 'z', i);
      const float w = float(1u << inputs[i]->texture->desc.log2Width), hh = float(1u << inputs[i]->texture->desc.log2Height);
      glUniform4f(glGetUniformLocation(slot->program, name), w, hh, 1.0f / w, 1.0f / hh);
    }
  }
  if (record.flags & 1)
    glUniform1ui(glGetUniformLocation(slot->program, "useed"), p.program.seed);
  const uint64_t slots = h.committed.valueAreaBytes / 4;
  for (uint32_t j = 0; j < record.valueCount; ++j) {
    const uint32_t descriptor = readLe<uint32_t>(record.valueDescriptors + 4 * j);
    const uint32_t first = descriptor & 0xFFFF;
    if (first + 4ull > slots)
      continue;
    uniformName(name, 'u', j);
    setUniformByType(glGetUniformLocation(slot->program, name), descriptor >> 16, h.committed.valueArea + first);
  }
  drawFullScreenTriangle(b);
  finishDrawTarget(t);
  return resolveDrawTarget(t);
}

}  // namespace mattra
