#pragma once
// Big-endian reads over the seekable stream of a brush file, with the length
// of the stream measured once, so that every size and count the file
// announces is checked against the bytes that remain before anything is
// allocated for it.
#include <cstdint>
#include <istream>
#include <string>

namespace Zdk::Gnw {

class GnwStream
{
public:
    explicit GnwStream(std::istream& stream);

    std::istream& stream() { return m_stream; }
    std::int64_t length() const { return m_length; }
    // The position, or -1 once the stream failed.
    std::int64_t position();
    std::int64_t remaining();
    bool ok() const { return !m_failed; }

    bool seek(std::int64_t offset);
    bool skip(std::int64_t count);
    bool readBytes(void* out, std::int64_t count);
    bool readU8(std::uint8_t& value);
    bool readU16(std::uint16_t& value);
    bool readI16(std::int16_t& value);
    bool readU32(std::uint32_t& value);
    bool readI32(std::int32_t& value);
    bool readU64(std::uint64_t& value);
    bool readDouble(double& value);
    bool readFloat(float& value);
    // `count` bytes into the string; refused when fewer remain.
    bool readString(std::string& out, std::int64_t count);

    // Nesting of descriptors and lists: a file cannot exhaust the stack.
    int depth = 0;

private:
    bool fail();

    std::istream& m_stream;
    std::int64_t m_length = 0;
    bool m_failed = false;
};

// Offsets and lengths inside a brush file are padded to 4 bytes.
inline std::int64_t roundUp4(std::int64_t value)
{
    return (value + 3) & ~std::int64_t(3);
}

// "8BIM" and the other four-character codes as big-endian numbers.
constexpr std::uint32_t fourCc(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
        | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

} // namespace Zdk::Gnw
