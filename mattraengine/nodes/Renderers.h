// Node renderers: each draws one node into a pooled texture and returns it.
#pragma once

#include "mattraengine/gl/GlBackend.h"
#include "mattraengine/nodes/NodeDecode.h"

namespace mattra {

// inputs[k] is the result of the node's k-th input (null when it has none).
TextureRef* renderNode(GlBackend& backend, NodeParams& params, TextureRef* const* inputs, const ImageDesc& output);

// Uniform values the renderers derive from parameters (exposed for tests).
struct LevelsUniforms {
  float il[4], im[4], ir[4], ol[4], oh[4], range[2];
};
LevelsUniforms levelsUniforms(const NodeParams& params, bool floatOutput);
void channelSelector(uint32_t mask, float out[4]);
// 2^(log2Size - 8): 1 at 256 texels.
float levelScale(uint32_t log2Size);
// The four floats that map a value onto a gradient image along one axis.
void gradientMapUniform(uint32_t orientation, const ImageDesc& gradient, float position, float g[4]);

}  // namespace mattra
