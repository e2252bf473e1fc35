#pragma once

#include <cstdint>

namespace Zdk {

// What an archive lets its users do. Stored as one byte, with these values.
enum class ArchiveAccessMode : std::uint8_t {
    // Read-only for the whole life of the archive, with no way back.
    FixedReadOnly = 0,
    ReadWrite = 1,
    // Read-only for now; may be switched to ReadWrite and back.
    ReadOnly = 2,
};

} // namespace Zdk
