// CPU conversion of images between pixel formats, channel orders and channel
// selections, and halving of images for mip levels.
#pragma once

#include "mattraengine/gl/PixelFormat.h"

namespace mattra {

void convertPixels(void* destination, const PixelLayout& destinationLayout, uint32_t destinationMask,
                   const void* source, const PixelLayout& sourceLayout, uint32_t sourceMask);
void downsamplePixels(void* destination, const PixelLayout& destinationLayout, const void* source,
                      const PixelLayout& sourceLayout, uint32_t mask);

// One component from one type to another, as the conversion table fixes it.
uint32_t convertComponent(uint32_t value, uint32_t fromType, uint32_t toType);

}  // namespace mattra
