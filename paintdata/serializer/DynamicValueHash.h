#pragma once
// A content hash of a decoded value that does not depend on the thread's name
// ids, so equal documents hash alike wherever they are decoded.

#include "paintdata/encoding/DynamicValue.h"

#include <cstdint>

namespace Zdk {

std::uint64_t contentHash(const DynamicValue& value, std::uint64_t seed = 0);

} // namespace Zdk
