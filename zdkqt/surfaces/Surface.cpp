#include "zdkqt/surfaces/Surface.h"

#include <boost/align/aligned_alloc.hpp>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace Zdk::Surfaces {

SurfaceLayout::SurfaceLayout(std::uint32_t width, std::uint32_t height, PixelFormat format)
    : width(width)
    , height(height)
    , pitch(pixelFormatRowPitch(width, format, true))
    , format(format)
{
}

SurfaceLayout::SurfaceLayout(SurfaceSize size, PixelFormat format)
    : SurfaceLayout(size.width, size.height, format)
{
}

Surface::Surface(const SurfaceLayout& layout, std::size_t alignment)
    : layout(layout)
{
    const std::uint64_t rowSize = layout.pitch != 0
        ? static_cast<std::uint64_t>(std::abs(layout.pitch))
        : std::uint64_t{pixelFormatBytesPerPixel(layout.format)} * layout.width;
    const std::uint64_t size = rowSize * layout.height;
    if (size == 0)
        return;
    void* block = boost::alignment::aligned_alloc(alignment, size);
    if (!block)
        throw std::bad_alloc();
    deleter = [block] { boost::alignment::aligned_free(block); };
    data = static_cast<std::uint8_t*>(block);
    const bool bottomUp = layout.pitch < 0;
    this->layout.pitch = static_cast<std::int64_t>(rowSize);
    if (bottomUp) {
        data += rowSize * (layout.height - 1);
        this->layout.pitch = -this->layout.pitch;
    }
}

Surface::Surface(void* data, const SurfaceLayout& layout)
    : data(static_cast<std::uint8_t*>(data))
    , layout(layout)
{
}

Surface::Surface(void* data, const SurfaceLayout& layout, Deleter deleter)
    : data(static_cast<std::uint8_t*>(data))
    , layout(layout)
    , deleter(std::move(deleter))
{
}

Surface::Surface(Surface&& other) noexcept
    : data(std::exchange(other.data, nullptr))
    , layout(other.layout)
    , deleter(std::exchange(other.deleter, nullptr))
{
}

Surface& Surface::operator=(Surface&& other) noexcept
{
    if (this != &other) {
        Surface taken(std::move(other));
        swap(taken);
    }
    return *this;
}

Surface::~Surface()
{
    if (deleter)
        deleter();
}

void Surface::swap(Surface& other) noexcept
{
    std::swap(data, other.data);
    std::swap(layout, other.layout);
    std::swap(deleter, other.deleter);
}

void Surface::reset()
{
    if (deleter) {
        deleter();
        deleter = nullptr;
    }
    data = nullptr;
    layout = SurfaceLayout();
}

Surface Surface::view() const
{
    return subView(0, 0, layout.width, layout.height);
}

Surface Surface::subView(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) const
{
    if (!data)
        return {};
    SurfaceLayout viewLayout = layout;
    viewLayout.width = width;
    viewLayout.height = height;
    return Surface(row(y) + std::uint64_t{x} * bytesPerPixel(), viewLayout);
}

Surface Surface::subViewOfCorners(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
{
    return subView(std::uint32_t(x0), std::uint32_t(y0), std::uint32_t(x1 - x0), std::uint32_t(y1 - y0));
}

std::uint32_t Surface::rowBytes() const
{
    return bytesPerPixel() * layout.width;
}

std::uint64_t Surface::byteSize() const
{
    return static_cast<std::uint64_t>(std::abs(layout.pitch)) * layout.height;
}

void Surface::flipVertically()
{
    if (layout.height == 0 || data == nullptr)
        return;
    data = row(layout.height - 1);
    layout.pitch = -layout.pitch;
}

void Surface::copyTo(Surface& destination) const
{
    const std::uint32_t bytes = rowBytes();
    // A destination with fewer or shorter rows would be written out of bounds.
    if (isEmpty() || destination.isEmpty() || destination.height() < height() || destination.rowBytes() < bytes)
        return;
    for (std::uint32_t y = 0; y < layout.height; ++y)
        std::copy_n(row(y), bytes, destination.row(y));
}

} // namespace Zdk::Surfaces
