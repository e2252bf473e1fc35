#include "paintdata/model/ClassNameKey.h"

#include <boost/crc.hpp>

#include <cstring>

namespace Zdk {

std::uint32_t crc32String(const char* text)
{
    // Table driven; boost builds the table once.
    boost::crc_32_type crc;
    crc.process_bytes(text, std::strlen(text));
    return crc.checksum();
}

} // namespace Zdk
