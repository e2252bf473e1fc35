// The text node: a string in a font, rasterised on the CPU into a coverage
// image just large enough for it, then composited over the background (the
// node's input or a colour) in the text colour. The text can wrap around the
// output in either direction.
#pragma once

#include "mattraengine/core/Handle.h"
#include "mattraengine/gl/GlBackend.h"
#include "mattraengine/nodes/NodeDecode.h"

namespace mattra {

// The layout the node gives the text engine for an output of W x H texels.
struct TextNodePlacement {
  float matrix[4];  // TextLayout's m00, m10, m01, m11
  float origin[2];
};
TextNodePlacement textNodePlacement(const TextParams& text, float width, float height);

TextureRef* renderTextNode(Handle& handle, GlBackend& backend, const NodeParams& params, TextureRef* background,
                           const ImageDesc& output);

}  // namespace mattra
