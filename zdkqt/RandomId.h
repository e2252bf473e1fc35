#pragma once

#include <cstdint>

namespace Zdk {

// A random 64-bit identifier drawn from the operating system's entropy source
// (through a random version-4 UUID). Throws boost::uuids::entropy_error when
// that source cannot be read.
std::uint64_t newRandomId();

// Change stamps: an object takes a new identifier when it is created and again
// whenever it is cleared.
inline void renewRandomId(std::uint64_t& field)
{
    field = newRandomId();
}

} // namespace Zdk
