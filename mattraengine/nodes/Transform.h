// The 2D transform node: a matrix and an offset about the image centre, with
// the input first brought to a matching resolution by halving or doubling.
#pragma once

#include "mattraengine/gl/GlBackend.h"
#include "mattraengine/nodes/NodeDecode.h"

namespace mattra {

bool isExactTransform(const TransformParams& params);
uint32_t prefilterLevel(const TransformParams& params, int inLog2Width, int inLog2Height, int outLog2Width,
                        int outLog2Height);
// A copy of the input at the target's size, reached one level at a time; the
// input itself is returned when no step is needed.
TextureRef* resampleStepwise(GlBackend& backend, const ImageDesc& target, TextureRef* input, uint8_t wrap);
TextureRef* renderTransform2D(GlBackend& backend, const NodeParams& params, TextureRef* input, const ImageDesc& output);

}  // namespace mattra
