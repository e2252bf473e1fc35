#pragma once
// The ICC profile of a PNG file, read from its iCCP chunk: FreeImage's PNG
// reader here drops the profile that its writer stores.
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace Zdk {

// From the PNG file at the device's position; the position is restored.
// Nothing for files without a (well-formed) profile.
std::optional<std::vector<std::uint8_t>> readPngIccProfile(QIODevice& device);

} // namespace Zdk
