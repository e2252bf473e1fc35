#pragma once
// Per-channel minimum and maximum of a texture's level 0: reduced on the
// GPU by 2 x 2 max and min passes until the smaller side is below 64 texels,
// then finished on the CPU; small textures are read back and scanned whole.
#include "gl/nylpp/PixelFormat.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Zdk::NYLpp {
class Texture;
class ThreadLocalStorage;
} // namespace Zdk::NYLpp

namespace Zdk {

struct ChannelMinMax {
    std::array<float, 4> max{};
    std::array<float, 4> min{};
};

// Throws std::invalid_argument for an empty texture.
ChannelMinMax computeMinMax(NYLpp::ThreadLocalStorage& storage, NYLpp::Texture& texture);
// Rows of a read-back; integer formats report the stored integers. Formats
// other than 7, 32, 55, 39, 67, 102, 77, 110 and 116 give zeros.
ChannelMinMax computeMinMaxOnCpu(const std::uint8_t* rows, NYLpp::PixelFormat format, std::uint32_t width,
                                 std::uint64_t pitch, std::uint32_t height);

// The downsampling fragment shader, for validation.
std::string_view minMaxFragmentShader();

} // namespace Zdk
