#pragma once
// How to read the pixel rows of a Surface.
#include "zdkqt/surfaces/PixelFormat.h"

#include <cstdint>

namespace Zdk::Surfaces {

struct SurfaceLayout {
    SurfaceLayout() = default;
    // Tightly packed rows, top to bottom.
    SurfaceLayout(std::uint32_t width, std::uint32_t height, PixelFormat format);

    bool operator==(const SurfaceLayout&) const = default;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Bytes from one row to the next; negative for rows stored bottom to top.
    // Zero only before allocation, meaning "as many bytes as a row needs".
    std::int64_t pitch = 0;
    PixelFormat format = PF_UNKNOWN;
    AlphaFormat alphaFormat = AF_STRAIGHT;
    ColorSpace colorSpace = CS_SRGB;
    std::uint32_t flags = 0;
};

} // namespace Zdk::Surfaces
