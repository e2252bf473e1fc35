#pragma once
// Pixel formats of the program-wide image buffer. Values are stored in files
// and shared with the colour-transform path, so they never change.
#include <QString>

#include <cstdint>

namespace Zdk::Surfaces {

enum PixelFormat : std::uint32_t {
    PF_UNKNOWN = 0,
    PF_LUM8 = 1,
    PF_LUMALPHA8 = 2,
    PF_RGB8 = 3,
    PF_BGR8 = 4,
    PF_RGBA8 = 5,
    PF_BGRA8 = 6,
    PF_LUM16 = 7,
    PF_LUMALPHA16 = 8,
    PF_RGB16 = 9,
    PF_RGBA16 = 10,
    PF_LUM16F = 11,
    PF_LUMALPHA16F = 12,
    PF_RGB16F = 13,
    PF_RGBA16F = 14,
    PF_LUM32F = 15,
    PF_LUMALPHA32F = 16,
    PF_RGB32F = 17,
    PF_RGBA32F = 18,
};

enum AlphaFormat : std::int32_t { AF_PREMULT = 0, AF_STRAIGHT = 1, AF_OPAQUE = 2 };
enum ColorSpace : std::int32_t { CS_SRGB = 0, CS_LINEAR = 1 };

// The component type is named by the one-channel format of that type:
// PF_LUM8, PF_LUM16, PF_LUM16F or PF_LUM32F (PF_UNKNOWN for PF_UNKNOWN).
// Values outside the enumeration are treated as PF_UNKNOWN.
PixelFormat pixelFormatComponentType(PixelFormat format);
std::uint32_t pixelFormatChannelCount(PixelFormat format);
std::uint32_t pixelFormatBitsPerComponent(PixelFormat format);
std::uint32_t pixelFormatBytesPerComponent(PixelFormat format);
std::uint32_t pixelFormatBytesPerPixel(PixelFormat format);
std::int64_t pixelFormatRowPitch(std::uint32_t width, PixelFormat format, bool topDown);
bool pixelFormatHasAlpha(PixelFormat format);
bool pixelFormatIsColor(PixelFormat format);
bool pixelFormatIsLuminance(PixelFormat format);
bool pixelFormatIsFloat(PixelFormat format);
bool pixelFormatIsBGR(PixelFormat format);

// Never yields the blue-first formats; unknown types and channel counts
// outside 1..4 give PF_UNKNOWN.
PixelFormat pixelFormatFromComponents(PixelFormat componentType, std::uint32_t channels);

// The names under which formats are stored in files ("UNKNOWN" for a value
// without one; PF_RGB8's name ends with a space). An unknown name gives
// PF_UNKNOWN; names are compared exactly.
QString pixelFormatName(PixelFormat format);
PixelFormat pixelFormatFromName(const QString& name);

} // namespace Zdk::Surfaces
