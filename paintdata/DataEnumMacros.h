#pragma once
// Sequential data enumerations with their name tables from one list:
// VALUES(PREFIX, X) expands X(PREFIX, name) per value in numbering order.

#include <cstdint>
#include <string_view>

#define ZDK_DATA_ENUM_ENTRY(PREFIX, NAME) PREFIX##_##NAME,
#define ZDK_DATA_ENUM_TEXT(PREFIX, NAME) #PREFIX "_" #NAME,

#define ZDK_DATA_SEQUENTIAL_ENUM(PREFIX, VALUES)                                       \
    enum PREFIX : std::uint32_t { VALUES(PREFIX, ZDK_DATA_ENUM_ENTRY) };                \
    inline constexpr std::string_view PREFIX##_names[] = {VALUES(PREFIX, ZDK_DATA_ENUM_TEXT)};

// One value of a bit-set enumeration and its name.
struct DataEnumBitName
{
    std::uint64_t bit;
    std::string_view name;
};
