#pragma once
// How to read the pixel rows of a Surface.
#include "zdkqt/surfaces/PixelFormat.h"

#include <cstdint>

namespace Zdk::Surfaces {

// A width and a height in pixels.
struct SurfaceSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const SurfaceSize&) const = default;
};

struct SurfaceLayout {
    SurfaceLayout() = default;
    // Tightly packed rows, top to bottom.
    SurfaceLayout(std::uint32_t width, std::uint32_t height, PixelFormat format);
    SurfaceLayout(SurfaceSize size, PixelFormat format);

    bool operator==(const SurfaceLayout&) const = default;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Bytes from one row to the next; negative for rows stored bottom to top.
    // Zero only before allocation, meaning "as many bytes as a row needs".
    std::int64_t pitch = 0;
    PixelFormat format = PF_UNKNOWN;
    AlphaFormat alphaFormat = AF_STRAIGHT;
    ColorSpace colorSpace = CS_SRGB;
    // Carried unchanged by every pixel operation; 2 marks pixels read from
    // signed 16-bit files.
    std::uint32_t flags = 0;
};

inline constexpr std::uint32_t kSigned16BitFlag = 2;

} // namespace Zdk::Surfaces
