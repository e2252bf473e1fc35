#include "resources/brushes/gnw/GnwStream.h"

#include <bit>
#include <cstring>
#include <limits>

namespace Zdk::Gnw {

GnwStream::GnwStream(std::istream& stream) : m_stream(stream)
{
    const std::istream::pos_type start = m_stream.tellg();
    m_stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = m_stream.tellg();
    m_stream.seekg(start);
    if (start < 0 || end < 0 || !m_stream)
        fail();
    else
        m_length = std::int64_t(end);
}

bool GnwStream::fail()
{
    m_failed = true;
    return false;
}

std::int64_t GnwStream::position()
{
    if (m_failed)
        return -1;
    const std::istream::pos_type position = m_stream.tellg();
    return position < 0 ? -1 : std::int64_t(position);
}

std::int64_t GnwStream::remaining()
{
    const std::int64_t at = position();
    return at < 0 ? 0 : std::max<std::int64_t>(0, m_length - at);
}

bool GnwStream::seek(std::int64_t offset)
{
    if (m_failed || offset < 0 || offset > m_length)
        return fail();
    m_stream.clear();
    m_stream.seekg(offset);
    return m_stream ? true : fail();
}

bool GnwStream::skip(std::int64_t count)
{
    const std::int64_t at = position();
    if (at < 0 || count < 0 || count > m_length - at)
        return fail();
    return seek(at + count);
}

bool GnwStream::readBytes(void* out, std::int64_t count)
{
    if (count == 0)
        return !m_failed;
    if (m_failed || count < 0 || count > remaining())
        return fail();
    m_stream.read(static_cast<char*>(out), std::streamsize(count));
    return m_stream.gcount() == count ? true : fail();
}

bool GnwStream::readU8(std::uint8_t& value)
{
    return readBytes(&value, 1);
}

bool GnwStream::readU16(std::uint16_t& value)
{
    std::uint8_t bytes[2];
    if (!readBytes(bytes, 2))
        return false;
    value = std::uint16_t((bytes[0] << 8) | bytes[1]);
    return true;
}

bool GnwStream::readI16(std::int16_t& value)
{
    std::uint16_t raw = 0;
    if (!readU16(raw))
        return false;
    value = std::int16_t(raw);
    return true;
}

bool GnwStream::readU32(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (!readBytes(bytes, 4))
        return false;
    value = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
        | std::uint32_t(bytes[3]);
    return true;
}

bool GnwStream::readI32(std::int32_t& value)
{
    std::uint32_t raw = 0;
    if (!readU32(raw))
        return false;
    value = std::int32_t(raw);
    return true;
}

bool GnwStream::readU64(std::uint64_t& value)
{
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    if (!readU32(high) || !readU32(low))
        return false;
    value = (std::uint64_t(high) << 32) | low;
    return true;
}

bool GnwStream::readDouble(double& value)
{
    std::uint64_t raw = 0;
    if (!readU64(raw))
        return false;
    value = std::bit_cast<double>(raw);
    return true;
}

bool GnwStream::readFloat(float& value)
{
    std::uint32_t raw = 0;
    if (!readU32(raw))
        return false;
    value = std::bit_cast<float>(raw);
    return true;
}

bool GnwStream::readString(std::string& out, std::int64_t count)
{
    if (m_failed || count < 0 || count > remaining())
        return fail();
    out.resize(std::size_t(count));
    return readBytes(out.data(), count);
}

} // namespace Zdk::Gnw
