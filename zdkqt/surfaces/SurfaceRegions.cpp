// Copies of rectangles, pastes, fills, clearing, the alpha test and channel
// extraction.
#include "zdkqt/surfaces/ComponentValues.h"
#include "zdkqt/surfaces/PixelValues.h"
#include "zdkqt/surfaces/Surface.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace Zdk::Surfaces {

namespace {

using namespace ComponentValues;

// The colour as one pixel of the format, in `pixel`; its byte count.
std::uint32_t encodeFillPixel(PixelFormat format, const std::array<float, 4>& rgba, std::uint8_t* pixel)
{
    std::array<float, 4> ordered = rgba;
    if (pixelFormatIsBGR(format))
        std::swap(ordered[0], ordered[2]);
    const std::uint32_t channels = pixelFormatChannelCount(format);
    switch (pixelFormatComponentType(format)) {
    case PF_LUM8: writeUnorm8(ordered.data(), channels, pixel); break;
    case PF_LUM16: writeUnorm16(ordered.data(), channels, pixel); break;
    case PF_LUM16F: writeHalf(ordered.data(), channels, pixel); break;
    case PF_LUM32F: std::memcpy(pixel, ordered.data(), channels * sizeof(float)); break;
    default: return 0;
    }
    return pixelFormatBytesPerPixel(format);
}

template <class T>
bool lastComponentsEqual(const Surface& surface, T opaque)
{
    const std::uint32_t channels = pixelFormatChannelCount(surface.format());
    for (std::uint32_t y = 0; y < surface.height(); ++y) {
        const std::uint8_t* row = surface.row(y);
        for (std::uint32_t x = 0; x < surface.width(); ++x) {
            if (!(load<T>(row + (std::size_t(x) * channels + channels - 1) * sizeof(T)) == opaque))
                return false;
        }
    }
    return true;
}

} // namespace

Surface copyRegion(const Surface& source, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    const Surface region = source.subView(x, y, width, height);
    if (region.isEmpty())
        return {};
    SurfaceLayout layout = region.layout;
    layout.pitch = pixelFormatRowPitch(width, layout.format, source.pitch() > 0);
    Surface copy(layout, surfaceAlignment);
    region.copyTo(copy);
    return copy;
}

void Surface::pasteInto(Surface& destination, std::uint32_t x, std::uint32_t y) const
{
    if (width() == 0 || height() == 0 || x >= destination.width() || y >= destination.height()
        || std::uint64_t(x) + width() > destination.width() || std::uint64_t(y) + height() > destination.height())
        return;
    Surface target = destination.subView(x, y, width(), height());
    copyTo(target);
}

void Surface::pasteClipped(Surface& destination, std::int32_t x, std::int32_t y) const
{
    if (isEmpty() || destination.isEmpty())
        return;
    const std::int64_t right = std::min<std::int64_t>(destination.width(), std::int64_t(x) + width());
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t bottom = std::min<std::int64_t>(destination.height(), std::int64_t(y) + height());
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    if (right <= left || bottom <= top)
        return;
    const Surface part = subView(std::uint32_t(x < 0 ? -std::int64_t(x) : 0), std::uint32_t(y < 0 ? -std::int64_t(y) : 0),
                                 std::uint32_t(right - left), std::uint32_t(bottom - top));
    Surface target = destination.subView(std::uint32_t(left), std::uint32_t(top), part.width(), part.height());
    part.copyTo(target);
}

void Surface::fill(float red, float green, float blue, float alpha)
{
    std::uint8_t pixel[16];
    const std::uint32_t bytes = encodeFillPixel(format(), {red, green, blue, alpha}, pixel);
    if (bytes == 0 || isEmpty() || width() == 0 || height() == 0)
        return;
    std::uint8_t* first = row(0);
    for (std::uint32_t x = 0; x < width(); ++x)
        std::memcpy(first + std::size_t(x) * bytes, pixel, bytes);
    for (std::uint32_t y = 1; y < height(); ++y)
        std::memcpy(row(y), first, rowBytes());
}

void Surface::clear()
{
    if (isEmpty() || height() == 0)
        return;
    // A bottom-up surface's block starts at its last row.
    std::uint8_t* start = pitch() < 0 ? row(height() - 1) : data;
    std::memset(start, 0, byteSize());
}

bool Surface::isAlphaOpaque() const
{
    switch (format()) {
    case PF_LUMALPHA8:
    case PF_RGBA8:
    case PF_BGRA8: return lastComponentsEqual<std::uint8_t>(*this, 255);
    case PF_LUMALPHA16:
    case PF_RGBA16: return lastComponentsEqual<std::uint16_t>(*this, 65535);
    case PF_LUMALPHA16F:
    case PF_RGBA16F: return lastComponentsEqual<std::uint16_t>(*this, 0x3C00);
    case PF_LUMALPHA32F:
    case PF_RGBA32F: return lastComponentsEqual<float>(*this, 1.0f);
    default: return false;
    }
}

void Surface::extractChannel(Surface& destination, std::uint32_t channel) const
{
    const std::uint32_t channels = pixelFormatChannelCount(format());
    if (channels == 0)
        return;
    std::uint32_t index = std::min(channels - 1, channel);
    if (pixelFormatIsBGR(format()) && (index == 0 || index == 2))
        index = 2 - index;
    if (destination.isEmpty()) {
        SurfaceLayout layout(width(), height(), pixelFormatComponentType(format()));
        layout.alphaFormat = AF_OPAQUE;
        layout.colorSpace = this->layout.colorSpace;
        destination = Surface(layout, surfaceAlignment);
    }
    const PixelFormat out = destination.format();
    const std::uint32_t bytes = pixelFormatBytesPerComponent(format());
    if (isEmpty() || destination.isEmpty() || pixelFormatChannelCount(out) != 1
        || pixelFormatComponentType(out) != pixelFormatComponentType(format()) || destination.width() < width()
        || destination.height() < height())
        return;
    for (std::uint32_t y = 0; y < height(); ++y) {
        const std::uint8_t* in = row(y) + index * bytes;
        std::uint8_t* target = destination.row(y);
        for (std::uint32_t x = 0; x < width(); ++x)
            std::memcpy(target + std::size_t(x) * bytes, in + std::size_t(x) * channels * bytes, bytes);
    }
}

} // namespace Zdk::Surfaces
