#pragma once
// The program-wide CPU image buffer: pixel rows, their layout and an optional
// deleter. Owning surfaces and non-owning views share the type; surfaces are
// move-only so that pixels are only ever copied on purpose.
#include "zdkqt/surfaces/SurfaceLayout.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Zdk::Surfaces {

class Surface {
public:
    using Deleter = std::function<void()>;

    Surface() = default;
    // Allocates uninitialised pixels at the given alignment (the program uses
    // 64). A negative pitch keeps rows bottom to top. Throws std::bad_alloc.
    Surface(const SurfaceLayout& layout, std::size_t alignment);
    // A view of pixels owned elsewhere.
    Surface(void* data, const SurfaceLayout& layout);
    // Adopts pixels of another owner; the deleter releases them.
    Surface(void* data, const SurfaceLayout& layout, Deleter deleter);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    void swap(Surface& other) noexcept;
    void reset();

    bool isEmpty() const { return data == nullptr; }
    std::uint32_t width() const { return layout.width; }
    std::uint32_t height() const { return layout.height; }
    std::int64_t pitch() const { return layout.pitch; }
    PixelFormat format() const { return layout.format; }
    std::uint32_t bytesPerPixel() const { return pixelFormatBytesPerPixel(layout.format); }
    std::uint8_t* row(std::uint32_t y) const { return data + static_cast<std::int64_t>(y) * layout.pitch; }

    Surface view() const;
    Surface subView(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) const;
    std::uint32_t rowBytes() const;
    std::uint64_t byteSize() const;
    void flipVertically();

    // Row-by-row copy into a destination of the same format and size.
    void copyTo(Surface& destination) const;
    // A new 64-byte-aligned surface in the target format, same size and row
    // direction. Components are rescaled linearly; a missing alpha is opaque.
    void convertTo(Surface& destination, PixelFormat format, std::uint8_t ditherChannels = 0) const;
    // Converts into the destination's own format; an empty destination is
    // allocated, an existing one must have this surface's size.
    void convertInto(Surface& destination, std::uint8_t ditherChannels = 0) const;

    std::uint8_t* data = nullptr;
    SurfaceLayout layout;
    Deleter deleter;
};

inline constexpr std::size_t surfaceAlignment = 64;

} // namespace Zdk::Surfaces
