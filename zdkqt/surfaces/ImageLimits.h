#pragma once
// The largest image any decoder of outside data allocates: 16384 x 16384
// pixels, no side above 65536. Files that announce more are refused before
// anything is allocated for them.
#include <cstdint>

namespace Zdk::Surfaces {

inline constexpr std::uint64_t kMaxImageDimension = 65536;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 28;

inline bool withinImageLimits(std::uint64_t width, std::uint64_t height)
{
    return width <= kMaxImageDimension && height <= kMaxImageDimension && width * height <= kMaxImagePixels;
}

} // namespace Zdk::Surfaces
