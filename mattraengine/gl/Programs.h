// GPU programs: the built-in programs of the node renderers and copies, built
// on first use, and the ring of uniform blocks they read their parameters from.
#pragma once

#include "mattraengine/gl/GlBackend.h"

namespace mattra {

// The program's sampler and block member names, and its GLSL fragment text.
struct BuiltinProgramSource {
  const char* samplers[4];
  const char* members[8];
  const char* fragment;
};

const BuiltinProgramSource* builtinProgramSource(uint32_t program);
const char* builtinVertexShader(uint32_t number);
const ProgramInfo& programInfo(uint32_t program);

// The slot of a built-in program, or null when it has no source in this build.
ProgramSlot* getBuiltinProgram(GlBackend& backend, uint32_t vertexShader, uint32_t program);
uint8_t* allocUniformSlot(GlBackend& backend);
// Writes uniform member m of a program's block (nothing when it has none).
void writeMember(GlBackend& backend, ProgramSlot& slot, uint32_t program, uint32_t member, const void* data,
                 uint32_t bytes);
void bindUniformSlot(GlBackend& backend, ProgramSlot& slot);
// The cached run-time program for a key, or null when the source fails to compile.
ProgramSlot* getCachedProgram(GlBackend& backend, const uint32_t key[4], const char* source, uint32_t length);
void releasePrograms(GlBackend& backend);

}  // namespace mattra
