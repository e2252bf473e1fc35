// Node records decoded into the parameters their renderers read.
#pragma once

#include "mattraengine/core/Handle.h"
#include "mattraengine/nodes/Blend.h"

#include <cstdint>

namespace mattra {

struct OverrideEntry;

struct ImageSourceParams {
  bool fromInput;
  uint32_t inputId;
  int32_t embeddedIndex;
  uint32_t encoding;   // 4 JPEG, else raw pixels
  uint32_t alphaFlag;  // 2: a JPEG alpha stream follows
  float fallback[4];
};

struct TransformParams {
  bool explicitLevel;
  uint32_t level;
  bool keepSize;
  float m[4];  // m00, m01, m10, m11
  float offset[2];
  float border[4];
};

struct GeneratedProgramParams {
  uint32_t offset;  // of the program record in the data section
  uint32_t seed;
  uint32_t valueResults;
};

struct DistanceParams {
  bool hasSource;
  bool mask;
  uint32_t mode;
  float distance;
};

struct TextParams {
  const uint32_t* text;  // code points (null for none)
  uint32_t count;
  uint32_t fontId;
  int32_t faceIndex;
  const uint8_t* fontBytes;  // an embedded font, or null for one the host set
  uint32_t fontLength;
  bool backgroundInput;
  float background[4];
  float colour[4];
  float m[4];  // m00, m01, m10, m11
  float position[2];
  float size;
  int32_t alignment;
};

struct NodeParams {
  uint8_t kind;
  uint8_t size;    // log2 width high nibble, log2 height low nibble
  uint8_t format;  // bits 0-1 component type, 4-6 per-kind flags
  uint8_t formatFlags;  // bits 0-2 from the record, bit 4 has region
  int32_t region[4];
  float scale[2];
  uint32_t tiling;
  uint32_t inputs[3];
  uint32_t inputCount;
  bool decoded;  // false for kinds this build has no decoder for
  float colour[4];
  float values[5][4];  // per-kind parameters in the order of their table
  uint32_t switches[4];
  BlendParams blend;
  ImageSourceParams image;
  TransformParams transform;
  DistanceParams distance;
  GeneratedProgramParams program;
  TextParams text;

  uint32_t log2Width() const { return size >> 4; }
  uint32_t log2Height() const { return size & 15; }
  bool hasRegion() const { return formatFlags & 0x10; }
};

// Decodes node `node` of the handle with the given code context (its value area
// receives the node's system values). Reads never pass the block's end.
void decodeNode(const Handle& handle, uint32_t node, CodeContext& code, NodeParams& params);
void pruneInputs(Handle& handle, uint32_t node, OverrideEntry& entry);

// True for kinds that have a renderer in this build.
bool hasRenderer(uint32_t kind);

}  // namespace mattra
