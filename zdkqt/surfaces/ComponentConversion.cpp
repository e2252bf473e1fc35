// Change of the component type of a surface, keeping its channels.
#include "zdkqt/surfaces/ComponentKernels.h"

namespace Zdk::Surfaces {

namespace {

using ComponentKernels::Kind;

constexpr std::uint64_t kStreamingBytes = std::uint64_t(64) << 20;

bool isComponentType(PixelFormat format)
{
    return format == PF_LUM8 || format == PF_LUM16 || format == PF_LUM16F || format == PF_LUM32F;
}

PixelFormat redFirst(PixelFormat format)
{
    return format == PF_BGR8 ? PF_RGB8 : format == PF_BGRA8 ? PF_RGBA8 : format;
}

void allocateFor(const Surface& source, Surface& destination, PixelFormat componentType)
{
    if (!destination.isEmpty())
        return;
    SurfaceLayout layout = source.layout;
    layout.format = pixelFormatFromComponents(componentType, pixelFormatChannelCount(source.format()));
    layout.pitch = pixelFormatRowPitch(layout.width, layout.format, source.pitch() > 0);
    destination = Surface(layout, surfaceAlignment);
}

// The destination must match the source in size and channels: anything else
// would be read or written out of bounds.
bool fits(const Surface& source, const Surface& destination, PixelFormat componentType)
{
    return !source.isEmpty() && !destination.isEmpty() && destination.width() == source.width()
           && destination.height() == source.height()
           && pixelFormatChannelCount(destination.format()) == pixelFormatChannelCount(source.format())
           && pixelFormatComponentType(destination.format()) == componentType;
}

void runKernel(const Surface& source, Surface& destination, std::uint8_t ditherChannels)
{
    const Kind from = ComponentKernels::kindOf(source.format());
    const Kind to = ComponentKernels::kindOf(destination.format());
    if (ditherChannels != 0 && ComponentKernels::isNarrowing(from, to)) {
        ComponentKernels::ditherRows(source, destination, from, to, ditherChannels);
        return;
    }
    // Destinations far larger than the caches are written past them.
    const bool streaming = destination.byteSize() >= kStreamingBytes
                           && reinterpret_cast<std::uintptr_t>(destination.data) % 16 == 0;
    ComponentKernels::RowFunction row =
        ComponentKernels::vectorRow(from, to, source.pitch(), destination.pitch(), streaming);
    if (row == nullptr)
        row = ComponentKernels::plainRow(from, to);
    if (row == nullptr)
        return;
    const std::size_t count = destination.rowBytes() / ComponentKernels::bytesOf(to);
    for (std::uint32_t y = 0; y < destination.height(); ++y)
        row(source.row(y), destination.row(y), count);
    if (streaming)
        ComponentKernels::finishStreaming();
}

} // namespace

void Surface::convertComponentType(Surface& destination, PixelFormat componentType, std::uint8_t ditherChannels) const
{
    if (!isComponentType(componentType))
        return;
    const PixelFormat sourceType = pixelFormatComponentType(format());
    if (componentType == PF_LUM8) {
        allocateFor(*this, destination, componentType);
        if (sourceType == PF_LUM8 || !fits(*this, destination, componentType))
            return;
        // Blue-first results are made red-first, then exchanged.
        if (!pixelFormatIsBGR(destination.format())) {
            runKernel(*this, destination, ditherChannels);
            return;
        }
        SurfaceLayout layout = destination.layout;
        layout.format = redFirst(layout.format);
        Surface redFirstResult(layout, surfaceAlignment);
        runKernel(*this, redFirstResult, ditherChannels);
        redFirstResult.swapRedBlueInto(destination);
        return;
    }
    // The wider types have no blue-first formats.
    Surface redFirstSource;
    if (pixelFormatIsBGR(format())) {
        SurfaceLayout layout = this->layout;
        layout.format = redFirst(layout.format);
        redFirstSource = Surface(layout, surfaceAlignment);
        swapRedBlueInto(redFirstSource);
    } else {
        redFirstSource = view();
    }
    allocateFor(*this, destination, componentType);
    if (sourceType == componentType || !fits(*this, destination, componentType))
        return;
    runKernel(redFirstSource, destination, ditherChannels);
}

void convertTo16Bit(const Surface& source, Surface& destination, std::uint8_t ditherChannels)
{
    source.convertComponentType(destination, PF_LUM16, ditherChannels);
}

} // namespace Zdk::Surfaces
