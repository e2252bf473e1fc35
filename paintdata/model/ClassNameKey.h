#pragma once
// Registries of other subsystems keyed by data class store their entries under
// the CRC-32 of the class name; a class without an entry of its own uses the
// entry of its nearest base that has one.

#include "paintdata/TypeDescription.h"

#include <cstdint>
#include <string_view>

namespace Zdk {

// The zlib CRC-32 of the bytes up to the first zero byte.
std::uint32_t crc32String(const char* text);

// The key of the first class on the path from description to its root-most
// base for which hasEntry(key) holds; 0 and false when none has one.
template<class HasEntry>
bool findClassKey(const TypeDescription* description, HasEntry&& hasEntry, std::uint32_t& key)
{
    for (const TypeDescription* d = description; d; d = d->base) {
        const std::uint32_t candidate = crc32String(d->name);
        if (hasEntry(candidate)) {
            key = candidate;
            return true;
        }
    }
    key = 0;
    return false;
}

} // namespace Zdk
