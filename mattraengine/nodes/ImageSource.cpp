#include "mattraengine/nodes/ImageSource.h"

#include "mattraengine/api/Context.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"
#include "mattraengine/jpeg/JpegImage.h"

#include <GL/glew.h>

#include <cstring>

namespace mattra {
namespace {

// The embedded entry's bytes, when the table entry and the data lie in the block.
bool embeddedEntry(const Handle& h, int32_t index, const uint8_t*& data, uint64_t& available) {
  if (index < 0)
    return false;
  const BinaryView& v = h.view;
  const uint64_t entryAt = uint64_t(v.descriptor.resourceTableOffset) + 8ull * uint64_t(index);
  if (v.descriptor.resourceTableOffset == 0 || entryAt + 8 > v.size)
    return false;
  const uint64_t offset = readLe<uint64_t>(v.base + entryAt);
  const uint64_t at = uint64_t(v.descriptor.resourceAreaOffset) + offset;
  if (offset > v.size || at >= v.size)
    return false;
  data = v.base + at;
  available = v.size - at;
  return true;
}

TextureRef* fromHostTexture(GlBackend& b, uint32_t name, const ImageDesc& output) {
  if (name == 0 || !glIsTexture(name))
    return nullptr;
  PoolTexture host{};
  host.glName = name;
  host.desc = output;
  // The host's sampling parameters are unknown: every one is sent.
  host.sampler = SamplerCache{-1, -1, -1, -1, -1, -1, {-1, -1, -1, -1}};
  return copyToNewTexture(b, output, &host, 15);
}

TextureRef* fallback(GlBackend& b, const float colour[4], const ImageDesc& output) {
  DrawTarget t{};
  if (!initDrawTarget(t, b, output, nullptr, 0))
    return nullptr;
  bindDrawTarget(t);
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  finishDrawTarget(t);
  return resolveDrawTarget(t);
}

}  // namespace

uint8_t publicFormatOf(PixelFormat f) {
  switch (f) {
  case 1: return 0x0C;
  case 9: return 0x1C;
  case 12: return 0x10;
  case 17: return 0x5C;
  case 20: return 0x50;
  case 25: return 0x4C;
  case 28: return 0x40;
  default: return 0;
  }
}

TextureRef* renderImageSource(Handle& h, GlBackend& b, const NodeParams& p, const ImageDesc& output) {
  const ImageSourceParams& s = p.image;
  TextureRef* result = nullptr;
  void* image = nullptr;
  int64_t inputIndex = -1;
  void* inputUser = nullptr;
  auto begin = callback<MattraImageInputBeginFn>(h.context, MATTRA_CB_IMAGE_INPUT_BEGIN);
  auto end = callback<MattraImageInputEndFn>(h.context, MATTRA_CB_IMAGE_INPUT_END);
  if (s.fromInput) {
    for (uint32_t i = 0; i < h.view.inputCount; ++i)
      if (h.inputRecord(i).id == s.inputId && h.inputRecord(i).valueType() == MATTRA_IMAGE) {
        inputIndex = i;
        break;
      }
    if (inputIndex >= 0) {
      const InputRecord record = h.inputRecord(uint32_t(inputIndex));
      std::memcpy(&image, h.committed.valueArea + record.valueIndex, sizeof(image));
      inputUser = h.inputUser[inputIndex];
      if (begin) {
        uint8_t request[28] = {};
        const uint32_t width = 1u << output.log2Width, height = 1u << output.log2Height;
        const bool late = h.context->interfaceVersion >= 0x1000A;
        std::memcpy(request + (late ? 16 : 4), &width, 4);
        std::memcpy(request + (late ? 20 : 8), &height, 4);
        request[late ? 24 : 12] = publicFormatOf(output.format);
        request[late ? 25 : 13] = 1;
        begin(toPublic(&h), inputUser, uint32_t(inputIndex), &image, request);
      }
      if (image) {
        uint32_t name = 0;
        std::memcpy(&name, image, 4);
        result = fromHostTexture(b, name, output);
      }
    }
  } else if (const uint8_t* data = nullptr; true) {
    uint64_t available = 0;
    if (embeddedEntry(h, s.embeddedIndex, data, available)) {
      if (s.encoding == 4) {
        result = loadJpegImage(b, h.context, data, available, s.alphaFlag == 2, output);
      } else {
        const PixelLayout layout{output.log2Width, output.log2Height, output.format, 0, 0,
                                 channelCount(output.format) == 4 ? 228u : 0u};
        if (levelBytes(output.format, output.log2Width, output.log2Height) <= available)
          result = uploadPixels(b, output.storage, 2, data, layout, (1u << channelCount(output.format)) - 1);
      }
    }
  }
  if (!result)
    result = fallback(b, s.fallback, output);
  if (image && end)
    end(toPublic(&h), inputUser, uint32_t(inputIndex), image);
  return result;
}

}  // namespace mattra
