#pragma once
// Small hand-built surfaces for the surface and image kernel suites.
#include "zdkqt/surfaces/Surface.h"

#include <cstring>
#include <vector>

namespace Zdk::Testing {

template <class T>
Surfaces::Surface makeSurface(std::uint32_t width, std::uint32_t height, Surfaces::PixelFormat format,
                              const std::vector<T>& values)
{
    Surfaces::Surface surface(Surfaces::SurfaceLayout(width, height, format), Surfaces::surfaceAlignment);
    std::memcpy(surface.data, values.data(), values.size() * sizeof(T));
    return surface;
}

template <class T>
std::vector<T> pixelValues(const Surfaces::Surface& surface)
{
    const std::size_t rowValues = surface.rowBytes() / sizeof(T);
    std::vector<T> values(rowValues * surface.height());
    for (std::uint32_t y = 0; y < surface.height(); ++y)
        std::memcpy(values.data() + y * rowValues, surface.row(y), rowValues * sizeof(T));
    return values;
}

// The four floats of pixel (x, y) of a PF_RGBA32F surface.
inline std::vector<float> pixel4(const Surfaces::Surface& surface, std::uint32_t x, std::uint32_t y)
{
    const auto* p = reinterpret_cast<const float*>(surface.row(y)) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace Zdk::Testing
