#include "paintdata/encoding/DocumentWriter.h"

#include "paintdata/DataException.h"

#include <limits>

namespace Zdk::StoredDocument {

DocumentWriter::DocumentWriter(std::ostream& stream) : m_stream(stream)
{
    const std::streampos start = stream.tellp();
    if (start == std::streampos(-1))
        throw DataException("Cannot encode data: the output stream is not seekable");
    m_windowStart = static_cast<std::uint64_t>(static_cast<std::streamoff>(start));
    m_window.reserve(windowSize + 4096);
}

DocumentWriter::~DocumentWriter()
{
    try {
        flush();
    } catch (...) {
        // The stream's own state reports a failed write.
    }
}

void DocumentWriter::writeString(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw DataException("Cannot encode data: a byte string of %1% bytes is too long", text.size());
    writeU32(static_cast<std::uint32_t>(text.size()));
    writeBytes(text.data(), text.size());
}

std::uint64_t DocumentWriter::beginRecord()
{
    const std::uint64_t placeholder = position();
    writeU32(0);
    return placeholder;
}

void DocumentWriter::endRecord(std::uint64_t placeholder)
{
    const auto end = static_cast<std::uint32_t>(position());
    if (placeholder >= m_windowStart) {
        std::memcpy(m_window.data() + (placeholder - m_windowStart), &end, sizeof end);
        return;
    }
    flush();
    m_stream.seekp(static_cast<std::streamoff>(placeholder));
    m_stream.write(reinterpret_cast<const char*>(&end), sizeof end);
    m_stream.seekp(static_cast<std::streamoff>(m_windowStart));
}

void DocumentWriter::flush()
{
    if (m_window.empty())
        return;
    m_stream.write(m_window.data(), static_cast<std::streamsize>(m_window.size()));
    m_windowStart += m_window.size();
    m_window.clear();
}

} // namespace Zdk::StoredDocument
