// The generated-program node: a per-pixel fragment program that the material
// carries, compiled and cached by the engine, with its uniforms named by index.
#pragma once

#include "mattraengine/core/Handle.h"
#include "mattraengine/gl/GlBackend.h"
#include "mattraengine/nodes/NodeDecode.h"

namespace mattra {

// The program record at the data-section offset, when every part of it lies
// inside the data block.
struct GeneratedProgramRecord {
  uint32_t flags;
  uint32_t valueCount;
  uint32_t samplerCount;
  uint32_t key[4];
  const char* source;
  uint32_t sourceLength;
  const uint8_t* valueDescriptors;
  const uint8_t* samplerDescriptors;
  uint32_t cpuFunction;
};
bool readGeneratedProgram(const CodeContext& code, uint32_t offset, GeneratedProgramRecord& record);

// Sends one element of a value uniform by its type code; other codes send nothing.
void setUniformByType(int32_t location, uint32_t type, const uint32_t* value);
void uniformName(char out[6], char letter, uint32_t index);

// inputs[i] is the result of the node's i-th input (null when it has none).
TextureRef* renderGeneratedProgram(Handle& handle, GlBackend& backend, const NodeParams& params,
                                   TextureRef* const* inputs, uint32_t inputCount, const ImageDesc& output);

}  // namespace mattra
