#pragma once
// The program-wide CPU image buffer: pixel rows, their layout and an optional
// deleter. Owning surfaces and non-owning views share the type; surfaces are
// move-only so that pixels are only ever copied on purpose.
//
// Operations that write into a destination surface allocate it (64-byte
// aligned, layout derived from the source) when it holds no pixels, and
// otherwise write into it in place.
#include "zdkqt/surfaces/SurfaceLayout.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Zdk::Surfaces {

// Resize modes: the bilinear filter, and exact power-of-two reductions by
// 2x2 averaging; any other value selects the box filter and never halves.
inline constexpr int kResizeBilinear = 1;
inline constexpr int kResizeBox = 0;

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
    // Releases the pixels and forgets the layout.
    void reset();

    bool isEmpty() const { return data == nullptr; }
    std::uint32_t width() const { return layout.width; }
    std::uint32_t height() const { return layout.height; }
    SurfaceSize size() const { return {layout.width, layout.height}; }
    std::int64_t pitch() const { return layout.pitch; }
    PixelFormat format() const { return layout.format; }
    std::uint32_t bytesPerPixel() const { return pixelFormatBytesPerPixel(layout.format); }
    std::uint8_t* row(std::uint32_t y) const { return data + static_cast<std::int64_t>(y) * layout.pitch; }

    // Views share the pixels and have no deleter; the rectangle must lie
    // inside the surface. The view of an empty surface is empty.
    Surface view() const;
    Surface subView(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) const;
    Surface subViewOfCorners(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;
    // Bytes of one row without padding, and of all rows with it.
    std::uint32_t rowBytes() const;
    std::uint64_t byteSize() const;
    // Turns the surface upside down by moving data to the last row and
    // negating the pitch; the pixels stay where they are.
    void flipVertically();

    // Format conversion. Components are rescaled linearly, a missing alpha is
    // opaque, alpha format and colour space are carried over. Bit c of
    // ditherChannels asks error-diffusion dithering of channel c where the
    // conversion narrows.
    //
    // convertTo allocates a new destination in the target format with the
    // source's row direction; convertInto writes into the destination's own
    // format (allocating it when empty; a destination of another size is left
    // untouched). copyTo copies rows between surfaces of one format.
    void convertTo(Surface& destination, PixelFormat format, std::uint8_t ditherChannels = 0) const;
    void convertInto(Surface& destination, std::uint8_t ditherChannels = 0) const;
    void copyTo(Surface& destination) const;
    // Exchanges the first and third channel of 8-bit formats (RGB8 <-> BGR8,
    // RGBA8 <-> BGRA8); other formats are copied.
    void swapRedBlueTo(Surface& destination) const;
    void swapRedBlueInto(Surface& destination) const;
    // Changes only the component type; the target is PF_LUM8, PF_LUM16,
    // PF_LUM16F or PF_LUM32F. An 8-bit result of 3 or 4 channels is
    // red-first unless the destination already is blue-first.
    void convertComponentType(Surface& destination, PixelFormat componentType, std::uint8_t ditherChannels = 0) const;

    // Regions, fill and channels.
    // Copies the whole surface at (x, y) of the destination when it fits, else nothing.
    void pasteInto(Surface& destination, std::uint32_t x, std::uint32_t y) const;
    // Copies the part that overlaps the destination when placed at (x, y).
    void pasteClipped(Surface& destination, std::int32_t x, std::int32_t y) const;
    void fill(float red, float green, float blue, float alpha);
    void clear();
    // True when the format has alpha and every alpha is the opaque value.
    bool isAlphaOpaque() const;
    // One channel (0 red, 1 green, 2 blue, 3 alpha, also for blue-first
    // formats; clamped to the last channel) into a one-channel destination.
    void extractChannel(Surface& destination, std::uint32_t channel) const;

    // Resizing keeps the pixel format. The destination is empty, or holds
    // pixels of the target size and of this surface's format.
    void resize(Surface& destination, SurfaceSize size, int mode = kResizeBilinear) const;
    void resize(Surface& destination, std::uint32_t width, std::uint32_t height, int mode = kResizeBilinear) const;
    // To the destination's own size.
    void resize(Surface& destination, int mode = kResizeBilinear) const;
    // The largest size with this surface's aspect ratio inside the box.
    void resizeToFit(Surface& destination, std::uint32_t boxWidth, std::uint32_t boxHeight,
                     int mode = kResizeBilinear) const;
    void resizeToFit(Surface& destination, SurfaceSize box, int mode = kResizeBilinear) const;

    // Encoding: re-encode between linear and sRGB values (through alpha when
    // the layout says premultiplied), and premultiply the colour by alpha.
    void toSrgb(Surface& destination) const;
    void toLinear(Surface& destination) const;
    void premultiply(Surface& destination) const;

    std::uint8_t* data = nullptr;
    SurfaceLayout layout;
    Deleter deleter;
};

inline constexpr std::size_t surfaceAlignment = 64;

// A new surface holding a copy of the rectangle, rows in the source's
// direction; the rectangle must lie inside the source.
Surface copyRegion(const Surface& source, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

// convertComponentType to 16-bit.
void convertTo16Bit(const Surface& source, Surface& destination, std::uint8_t ditherChannels = 0);

// The fitted size of resizeToFit.
SurfaceSize sizeToFit(SurfaceSize size, SurfaceSize box);

} // namespace Zdk::Surfaces
