// Decoder of the file cache's recency index: any input either decodes into
// keys that encode back to the same bytes, or is refused; never a crash.
#include "zdkqt/LruCacheIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t(1) << 24))
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const auto keys = Zdk::decodeCacheIndex(input);
    if (keys && Zdk::encodeCacheIndex(*keys) != input)
        __builtin_trap();
    return 0;
}
