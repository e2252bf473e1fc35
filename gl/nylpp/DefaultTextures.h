#pragma once
// Textures shaders can always sample: small constant-colour textures, and
// seven shared fallback textures per thread made on first use.
#include "gl/nylpp/Texture.h"

#include <array>
#include <optional>

namespace Zdk::NYLpp {

enum class DefaultTextureKind : std::int32_t {
    FlatNormal = 0,
    White = 1,
    Black = 2,
    Transparent = 3,
    Grey = 4,
    LodReference = 5, // 1024 x 1024, full mip chain, never read for its contents
    ZeroUInt = 6,
};

// A 16 x 16 texture of one colour. Components of exactly 0 or 1 make an 8-bit
// texture, others in [0, 1] a 16-bit one, anything else (or a float request)
// a float one. `type` asks for a component type (0 unsigned normalised,
// 2 float, 4 unsigned integer).
Texture createColorTexture(ThreadLocalStorage& storage, const std::array<float, 4>& color,
                           std::optional<std::uint8_t> type = std::nullopt);
Texture createFilledTexture8(ThreadLocalStorage& storage, const Texture2DDesc& desc, std::array<std::uint8_t, 4> value);
Texture createFilledTexture16(ThreadLocalStorage& storage, const Texture2DDesc& desc, std::array<std::uint16_t, 4> value);
Texture createFilledTexture32F(ThreadLocalStorage& storage, const Texture2DDesc& desc, std::array<float, 4> value);

// The calling thread's texture of a kind; an empty texture for kinds above 6.
const Texture& defaultTexture(DefaultTextureKind kind);

} // namespace Zdk::NYLpp
