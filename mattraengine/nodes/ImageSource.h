// The image source node: a host image input, a picture embedded in the
// material, or the node's fallback colour.
#pragma once

#include "mattraengine/core/Handle.h"
#include "mattraengine/gl/GlBackend.h"
#include "mattraengine/nodes/NodeDecode.h"

namespace mattra {

TextureRef* renderImageSource(Handle& handle, GlBackend& backend, const NodeParams& params, const ImageDesc& output);
// The public pixel format code an image request announces for an engine format.
uint8_t publicFormatOf(PixelFormat format);

}  // namespace mattra
