#include "zdkqt/surfaces/PixelFormat.h"

#include <array>

namespace Zdk::Surfaces {

namespace {

constexpr std::size_t formatCount = 19;

constexpr std::array<PixelFormat, formatCount> componentTypes = {
    PF_UNKNOWN,
    PF_LUM8, PF_LUM8, PF_LUM8, PF_LUM8, PF_LUM8, PF_LUM8,
    PF_LUM16, PF_LUM16, PF_LUM16, PF_LUM16,
    PF_LUM16F, PF_LUM16F, PF_LUM16F, PF_LUM16F,
    PF_LUM32F, PF_LUM32F, PF_LUM32F, PF_LUM32F,
};

constexpr std::array<std::uint8_t, formatCount> channelCounts = {
    0, 1, 2, 3, 3, 4, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4,
};

// Indexed by format value.
constexpr std::array<const char*, formatCount> formatNames = {
    "UNKNOWN", "LUM8", "LUMALPHA8", "RGB8 ", "BGR8", "RGBA8", "BGRA8",
    "LUM16", "LUMALPHA16", "RGB16", "RGBA16",
    "LUM16F", "LUMALPHA16F", "RGB16F", "RGBA16F",
    "LUM32F", "LUMALPHA32F", "RGB32F", "RGBA32F",
};

bool isKnown(PixelFormat format)
{
    return static_cast<std::uint32_t>(format) < formatCount;
}

} // namespace

PixelFormat pixelFormatComponentType(PixelFormat format)
{
    return isKnown(format) ? componentTypes[format] : PF_UNKNOWN;
}

std::uint32_t pixelFormatChannelCount(PixelFormat format)
{
    return isKnown(format) ? channelCounts[format] : 0;
}

std::uint32_t pixelFormatBytesPerComponent(PixelFormat format)
{
    switch (pixelFormatComponentType(format)) {
    case PF_LUM8: return 1;
    case PF_LUM16:
    case PF_LUM16F: return 2;
    case PF_LUM32F: return 4;
    default: return 0;
    }
}

std::uint32_t pixelFormatBitsPerComponent(PixelFormat format)
{
    return pixelFormatBytesPerComponent(format) * 8;
}

std::uint32_t pixelFormatBytesPerPixel(PixelFormat format)
{
    return pixelFormatBytesPerComponent(format) * pixelFormatChannelCount(format);
}

std::int64_t pixelFormatRowPitch(std::uint32_t width, PixelFormat format, bool topDown)
{
    const std::int64_t bytes = static_cast<std::uint32_t>(pixelFormatBytesPerPixel(format) * width);
    return topDown ? bytes : -bytes;
}

bool pixelFormatHasAlpha(PixelFormat format)
{
    const auto channels = pixelFormatChannelCount(format);
    return channels == 2 || channels == 4;
}

bool pixelFormatIsColor(PixelFormat format)
{
    return pixelFormatChannelCount(format) >= 3;
}

bool pixelFormatIsLuminance(PixelFormat format)
{
    return pixelFormatChannelCount(format) <= 2;
}

bool pixelFormatIsFloat(PixelFormat format)
{
    return isKnown(format) && format >= PF_LUM16F;
}

bool pixelFormatIsBGR(PixelFormat format)
{
    return format == PF_BGR8 || format == PF_BGRA8;
}

PixelFormat pixelFormatFromComponents(PixelFormat componentType, std::uint32_t channels)
{
    static constexpr std::array<PixelFormat, 5> eightBit = {PF_UNKNOWN, PF_LUM8, PF_LUMALPHA8, PF_RGB8, PF_RGBA8};
    if (channels == 0 || channels > 4)
        return PF_UNKNOWN;
    switch (componentType) {
    case PF_LUM8: return eightBit[channels];
    case PF_LUM16:
    case PF_LUM16F:
    case PF_LUM32F: return static_cast<PixelFormat>(componentType + channels - 1);
    default: return PF_UNKNOWN;
    }
}

QString pixelFormatName(PixelFormat format)
{
    return QString::fromLatin1(formatNames[isKnown(format) ? format : PF_UNKNOWN]);
}

PixelFormat pixelFormatFromName(const QString& name)
{
    for (std::size_t value = 1; value < formatCount; ++value) {
        if (name == QLatin1String(formatNames[value]))
            return static_cast<PixelFormat>(value);
    }
    return PF_UNKNOWN;
}

} // namespace Zdk::Surfaces
