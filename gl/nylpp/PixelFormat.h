#pragma once
// The GL abstraction names every pixel and vertex-component format by a
// small id (0 to 135) with a fixed layout: component type, bytes per
// component and component count. Ids translate to GL internal formats
// through the base layer's transfer description.
#include "gl/base/GlTexture.h"

#include <cstdint>

namespace Zdk::NYLpp {

using PixelFormat = std::uint32_t;

// Well-known ids of the compositors and image operations.
enum : PixelFormat {
    FormatR8 = 7,
    FormatRG8 = 32,
    FormatRGBA8 = 55,
    FormatRGBA8UInt = 57,
    FormatSrgb8Alpha8 = 59,
    FormatR16 = 39,
    FormatRG16 = 67,
    FormatRG16F = 73,
    FormatR32F = 77,
    FormatRG32F = 110,
    FormatRGBA16 = 102,
    FormatRGBA16F = 106,
    FormatRGBA32F = 116,
    FormatDepth32 = 131,
};

enum class ComponentType : std::uint8_t { UNorm = 0, SNorm = 1, Float = 2, SInt = 3, UInt = 4, Depth = 5, Srgb = 6 };

struct PixelLayout {
    ComponentType componentType = ComponentType::UNorm;
    std::uint8_t componentSize = 0;
    std::uint8_t componentCount = 0;

    std::uint32_t bytesPerPixel() const { return std::uint32_t(componentSize) * componentCount; }
    bool operator==(const PixelLayout&) const = default;
};

constexpr std::uint32_t pixelFormatCount() { return 136; }
PixelLayout pixelFormatInfo(PixelFormat format);
PixelFormat pixelFormatFromLayout(PixelLayout layout);
GlFormatInfo glFormatOfLayout(PixelLayout layout);
PixelLayout layoutOfGlFormat(const GlFormatInfo& info);
std::uint32_t glInternalFormat(PixelFormat format);
PixelFormat pixelFormatFromGl(std::uint32_t internalFormat);
inline std::uint32_t bytesPerPixel(PixelFormat format) { return pixelFormatInfo(format).bytesPerPixel(); }

} // namespace Zdk::NYLpp
