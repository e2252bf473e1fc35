// Block-compressed outputs: images encoded on the CPU into DXT1, DXT2 to DXT5,
// RGTC1 and RGTC2 blocks of 4 x 4 texels.
#pragma once

#include "mattraengine/gl/PixelFormat.h"

#include <cstdint>

namespace mattra {

// Encodes RGBA8 pixels (red, green, blue, alpha in memory order) of 2^w x 2^h
// texels into blocks of the format; images smaller than a block are padded by
// repeating their edge. Returns false for a format that is not a block format.
bool encodeBlocks(PixelFormat format, const uint8_t* rgba, uint32_t log2Width, uint32_t log2Height, uint8_t* blocks);

}  // namespace mattra
