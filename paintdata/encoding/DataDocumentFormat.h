#pragma once
// Constants of the stored data document: a 12-byte header (magic, format
// version, data version), then one self-describing value tree, little-endian.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace Zdk::StoredDocument {

static_assert(std::endian::native == std::endian::little, "values are copied as they lie in memory");

inline constexpr std::uint32_t magic = 0x1b7c2fdd;
inline constexpr std::uint32_t formatVersion = 0;
inline constexpr std::size_t headerSize = 12;

inline constexpr std::uint8_t tagArrayOfStructs = 17;
inline constexpr std::uint8_t tagObject = 18;
inline constexpr std::uint8_t tagArrayOfObjects = 19;
inline constexpr std::uint8_t tagStruct = 20;

inline constexpr std::uint8_t flagTrue = 0xFF;
inline constexpr std::uint8_t flagFalse = 0x00;

// Records and arrays nest at most this deep. Real documents stay far below;
// the bound keeps hostile documents from exhausting the stack of the recursive
// reader, of the tree's destructor and of the translation.
inline constexpr int maxNestingDepth = 512;

constexpr bool isPrimitiveTag(std::uint8_t tag)
{
    return (tag >= 1 && tag <= 16) || tag == 21;
}

} // namespace Zdk::StoredDocument
