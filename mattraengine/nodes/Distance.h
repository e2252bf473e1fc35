// The distance node: jump flooding of seed coordinates, then a distance
// falloff or the value of a second input at the nearest seed.
#pragma once

#include "mattraengine/gl/GlBackend.h"
#include "mattraengine/nodes/NodeDecode.h"

namespace mattra {

uint32_t propagationPasses(uint32_t log2Width, uint32_t log2Height);
TextureRef* renderDistance(GlBackend& backend, const NodeParams& params, TextureRef* const* inputs,
                           const ImageDesc& output);

}  // namespace mattra
