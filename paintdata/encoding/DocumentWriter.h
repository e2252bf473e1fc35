#pragma once
// Writes a data document into a seekable output stream in one pass. Bytes go
// through a small window so that the end position of a record still in the
// window is patched in memory; older ones are patched by seeking the stream.

#include "paintdata/encoding/DataDocumentFormat.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace Zdk::StoredDocument {

class DocumentWriter
{
public:
    // DataException when the stream cannot tell its position.
    explicit DocumentWriter(std::ostream& stream);
    // Flushes what was written, also when encoding stopped on an error.
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    std::uint64_t position() const { return m_windowStart + m_window.size(); }

    void writeBytes(const void* data, std::size_t size)
    {
        m_window.append(static_cast<const char*>(data), size);
        if (m_window.size() >= windowSize)
            flush();
    }
    template<class T>
    void writeValue(const T& value)
    {
        writeBytes(&value, sizeof(T));
    }
    void writeU8(std::uint8_t value) { writeValue(value); }
    void writeU16(std::uint16_t value) { writeValue(value); }
    void writeU32(std::uint32_t value) { writeValue(value); }
    void writeU64(std::uint64_t value) { writeValue(value); }
    void writeFlag(bool value) { writeU8(value ? flagTrue : flagFalse); }
    void writeString(std::string_view text);

    // Writes 4 zero bytes for a record's end position and returns where they are.
    std::uint64_t beginRecord();
    // Stores the current position, truncated to 32 bits, at a place returned by beginRecord.
    void endRecord(std::uint64_t placeholder);

    void flush();

private:
    static constexpr std::size_t windowSize = 1 << 16;

    std::ostream& m_stream;
    std::string m_window;
    std::uint64_t m_windowStart = 0;
};

} // namespace Zdk::StoredDocument
