#pragma once
// Names of decoded dictionaries and their entries, interned as small integers
// per thread: entry lookups compare integers, and each distinct name is stored
// once per thread however many dictionaries use it.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zdk {

using NameId = std::uint32_t;

// Id 0 is never a name; it marks a dictionary without type name.
inline constexpr NameId noNameId = 0;

// The id of the name in the calling thread's table, added on first use: the
// first name of a thread gets 1, each new one the table's size plus one.
NameId internName(std::string_view name);

// The name of an id of the calling thread's table; std::out_of_range
// "bimap<>: invalid key" for an id the table does not hold (0 included).
const std::string& nameOfId(NameId id);

// Number of names interned on the calling thread.
std::size_t internedNameCount();

} // namespace Zdk
