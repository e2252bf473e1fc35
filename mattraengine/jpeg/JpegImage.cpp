#include "mattraengine/jpeg/JpegImage.h"

#include "mattraengine/core/Binary.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"

#include <algorithm>

namespace mattra {
namespace {

uint32_t ceilLog2(uint32_t v) {
  uint32_t n = 0;
  while ((1u << n) < v)
    ++n;
  return n;
}

}  // namespace

TextureRef* loadJpegImage(GlBackend& b, MattraContext_* context, const uint8_t* data, uint64_t available,
                          bool withAlpha, const ImageDesc& output) {
  const uint64_t header = withAlpha ? 8 : 4;
  if (available < header)
    return nullptr;
  const uint64_t colourLength = readLe<uint32_t>(data);
  const uint64_t alphaLength = withAlpha ? readLe<uint32_t>(data + 4) : 0;
  if (colourLength > available - header || alphaLength > available - header - colourLength)
    return nullptr;
  const uint8_t* colour = data + header;
  JpegFrame frame{};
  if (!findJpegFrame(colour, colourLength, frame) || frame.width > 16384 || frame.height > 16384)
    return nullptr;
  const uint32_t lw = std::max(4u, ceilLog2(frame.width)), lh = std::max(4u, ceilLog2(frame.height));
  const bool grey = frame.components != 3;
  const PixelFormat format = grey ? 9 : 4;
  const uint32_t bytesPerPixel = grey ? 2 : 4;
  const uint64_t bytes = (uint64_t(bytesPerPixel) << lw) << lh;
  auto* pixels = static_cast<uint8_t*>(engineAllocZeroed(context, bytes, 64));
  if (!pixels)
    return nullptr;
  TextureRef* result = nullptr;
  if (decodeJpeg(colour, colourLength, pixels, lw, lh, bytesPerPixel, false)) {
    if (withAlpha && alphaLength)
      decodeJpeg(colour + colourLength, alphaLength, pixels, lw, lh, bytesPerPixel, true);
    const PixelLayout layout{uint8_t(lw), uint8_t(lh), format, 0, 0, grey ? 0u : 198u};
    TextureRef* picture = uploadPixels(b, 0x42, 2, pixels, layout, grey ? 1u : 15u);
    if (picture) {
      result = copyToNewTexture(b, output, picture->texture, picture->mask);
      releaseTextureRef(b, picture);
    }
  }
  engineFree(context, pixels);
  return result;
}

}  // namespace mattra
