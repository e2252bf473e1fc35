#pragma once

#include <cstdint>

namespace ecs {

// A 32-bit entity identifier: the slot index in the low 20 bits and the
// slot's version in the high 12 bits. Destroying an entity advances the
// version, so an identifier of a destroyed entity never names the entity that
// later reuses its slot.
enum class Entity : std::uint32_t {};

inline constexpr std::uint32_t entityIndexBits = 20;
inline constexpr std::uint32_t entityIndexMask = (1u << entityIndexBits) - 1u;
inline constexpr std::uint32_t entityVersionMask = 0xFFFu;

// No entity; its version is never given to a living entity.
inline constexpr Entity null{0xFFFFFFFFu};

constexpr std::uint32_t toIntegral(Entity entity) noexcept { return static_cast<std::uint32_t>(entity); }
constexpr std::uint32_t indexOf(Entity entity) noexcept { return toIntegral(entity) & entityIndexMask; }
constexpr std::uint32_t versionOf(Entity entity) noexcept { return toIntegral(entity) >> entityIndexBits; }
constexpr Entity makeEntity(std::uint32_t index, std::uint32_t version) noexcept
{
    return Entity{(index & entityIndexMask) | ((version & entityVersionMask) << entityIndexBits)};
}

} // namespace ecs
