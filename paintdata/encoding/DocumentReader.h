#pragma once
// Bounded reading of a data document held in memory: every field is checked
// against the bytes that remain, so a truncated or hostile document is refused
// with DataException instead of being read past its end.

#include "paintdata/DataException.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace Zdk::StoredDocument {

class DocumentReader
{
public:
    explicit DocumentReader(std::span<const std::byte> bytes)
        : m_data(reinterpret_cast<const char*>(bytes.data())), m_size(bytes.size())
    {
    }

    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_size - m_position; }

    template<class T>
    T readValue()
    {
        need(sizeof(T));
        T value;
        std::memcpy(&value, m_data + m_position, sizeof(T));
        m_position += sizeof(T);
        return value;
    }
    std::uint8_t readU8() { return readValue<std::uint8_t>(); }
    std::uint16_t readU16() { return readValue<std::uint16_t>(); }
    std::uint32_t readU32() { return readValue<std::uint32_t>(); }
    std::uint64_t readU64() { return readValue<std::uint64_t>(); }
    bool readFlag() { return readU8() != 0; }

    // Views into the document; valid while its bytes are.
    const char* readBytes(std::size_t size)
    {
        need(size);
        const char* bytes = m_data + m_position;
        m_position += size;
        return bytes;
    }
    std::string_view readString()
    {
        const std::uint32_t size = readU32();
        return {readBytes(size), size};
    }

    // Refuses a count of items that the remaining bytes cannot hold, each item
    // taking at least minimumItemSize bytes, before anything is allocated for it.
    void checkCount(std::uint64_t count, std::size_t minimumItemSize) const
    {
        if (count > remaining() / minimumItemSize)
            throw DataException("Cannot decode data: %1% items announced with %2% bytes left", count, remaining());
    }

private:
    void need(std::size_t size) const
    {
        if (size > remaining())
            throw DataException("Cannot decode data: the document ends after %1% bytes", m_size);
    }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

} // namespace Zdk::StoredDocument
