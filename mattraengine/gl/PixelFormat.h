// Pixel format codes, image descriptors and CPU image layouts of the engine.
#pragma once

#include <cstdint>

namespace mattra {

using PixelFormat = uint8_t;

struct ImageDesc {
  uint8_t log2Width;
  uint8_t log2Height;
  uint8_t textureType;  // 1: 1D, else 2D
  PixelFormat format;
  uint8_t storage;
  uint8_t mipCount;  // 0: full chain
  uint8_t tag;
  uint8_t srgb;
};
static_assert(sizeof(ImageDesc) == 8);

enum StorageFlag : uint8_t {
  StorageDrawable = 0x01,
  StorageGl = 0x02,
  StorageMipChain = 0x04,
  StorageCpu = 0x18,
  StorageCapsDraw = 0x20,
  StorageCapsGl = 0x40,
  StorageExact = 0x80,
};

struct PixelLayout {
  uint8_t log2Width;
  uint8_t log2Height;
  PixelFormat format;
  uint8_t srgb;
  uint64_t rowPitch;  // 0: tight
  uint32_t channelOrder;  // 0: the format's default
};

inline uint32_t channelCount(PixelFormat f) { return f & 7u; }
inline uint32_t componentType(PixelFormat f) { return (f >> 3) & 3u; }
inline bool isBlockFormat(PixelFormat f) { return f >= 32; }
inline PixelFormat makeFormat(uint32_t channels, uint32_t type) { return PixelFormat((type << 3) | channels); }

uint32_t bytesPerUnit(PixelFormat f);
uint64_t rowBytes(PixelFormat f, uint32_t log2Width);
uint64_t rowCount(PixelFormat f, uint32_t log2Height);
uint64_t levelBytes(PixelFormat f, uint32_t log2Width, uint32_t log2Height);
uint64_t mipChainOffset(const ImageDesc& desc, uint32_t level);
uint32_t fullChainLevels(const ImageDesc& desc);
uint32_t mipLevelCount(const ImageDesc& desc);  // of a pooled texture
uint32_t defaultChannelOrder(PixelFormat f);
uint32_t formatUsages(const uint8_t caps[16], PixelFormat f);
PixelFormat chooseSupportedFormat(const ImageDesc& desc, const uint8_t caps[16]);

uint32_t glInternalFormatOf(PixelFormat f, bool srgb);
uint32_t glPixelFormatOf(PixelFormat f);
uint32_t glPixelTypeOf(PixelFormat f);

uint16_t floatToHalf(float value);
float halfToFloat(uint16_t half);
uint16_t halfAverage2(uint16_t a, uint16_t b);
uint16_t halfAverage4(uint16_t a, uint16_t b, uint16_t c, uint16_t d);

inline uint32_t maskBits(uint32_t mask) { return static_cast<uint32_t>(__builtin_popcount(mask)); }
inline uint32_t highestBit(uint32_t mask) { return mask ? 31u - static_cast<uint32_t>(__builtin_clz(mask)) : 0u; }

}  // namespace mattra
