#include "paintdata/encoding/DataDocumentDecoder.h"

#include "paintdata/encoding/DataDocumentFormat.h"
#include "paintdata/encoding/DocumentReader.h"

#include <array>
#include <iterator>
#include <string>

namespace Zdk {

using namespace StoredDocument;

namespace {

// Smallest stored sizes, used to refuse counts the remaining bytes cannot hold.
constexpr std::size_t minimumElementSize = 2; // tag and null flag
constexpr std::size_t minimumMemberSize = 5;  // name length and tag

class ValueDecoder
{
public:
    explicit ValueDecoder(DocumentReader& reader) : m_reader(reader) {}

    void decodeValue(DynamicValue& target, int depth)
    {
        const std::uint8_t tag = m_reader.readU8();
        if (isPrimitiveTag(tag))
            decodePrimitive(static_cast<DataTypeCode>(tag), target);
        else if (tag == tagObject || tag == tagStruct)
            decodeDictionary(target, depth + 1);
        else if (tag == tagArrayOfObjects || tag == tagArrayOfStructs)
            decodeArray(target, depth + 1);
        else
            throw DataException("Cannot decode data");
    }

private:
    static void checkDepth(int depth)
    {
        if (depth > maxNestingDepth)
            throw DataException("Cannot decode data: values nested deeper than %1% levels", maxNestingDepth);
    }

    void decodeDictionary(DynamicValue& target, int depth)
    {
        checkDepth(depth);
        target.reset();
        if (m_reader.readFlag())
            return;
        m_reader.readU32(); // end position, not needed to read on
        target.setTypeName(m_reader.readString());
        const std::uint16_t count = m_reader.readU16();
        m_reader.checkCount(count, minimumMemberSize);
        DataNode& node = *target.node();
        for (std::uint16_t i = 0; i < count; ++i) {
            const NameId name = internName(m_reader.readString());
            decodeValue(node.entries[name], depth);
        }
    }

    void decodeArray(DynamicValue& target, int depth)
    {
        checkDepth(depth);
        target.makeArray();
        m_reader.readU32(); // end position
        const std::uint32_t count = m_reader.readU32();
        m_reader.checkCount(count, minimumElementSize);
        DynamicArray& elements = *target.elements();
        elements.resize(count);
        for (DynamicValue& element : elements) {
            m_reader.readU8(); // elements are always records; their tag is not checked
            decodeDictionary(element, depth + 1);
        }
    }

    void decodePrimitive(DataTypeCode code, DynamicValue& target)
    {
        switch (code) {
        case DataType_Enum:
            target = PaintData::EnumBase{static_cast<std::uint32_t>(m_reader.readU64())};
            return;
        case DataType_Bool:
            target = m_reader.readFlag();
            return;
        case DataType_WeakRef:
            target = PaintData::DataWeakRefBase{m_reader.readU64()};
            return;
        case DataType_Enum64:
            target = PaintData::EnumBase64{m_reader.readU64()};
            return;
        case DataType_ByteArray:
            target = PaintData::ByteArray(m_reader.readString());
            return;
        default:
            target = Primitive::fromRaw(code, m_reader.readBytes(dataTypeCodeWidth(code)));
            return;
        }
    }

    DocumentReader& m_reader;
};

std::uint32_t checkHeader(DocumentReader& reader)
{
    if (reader.remaining() < 4 || reader.readU32() != magic)
        throw DataException("Invalid binary data");
    if (reader.remaining() < 4 || reader.readU32() != formatVersion)
        throw DataException("Don't know how to read this version");
    if (reader.remaining() < 4)
        throw DataException("Cannot decode data: the document ends after %1% bytes", reader.position());
    return reader.readU32();
}

void seekToStart(std::istream& stream)
{
    stream.clear();
    stream.seekg(0);
}

} // namespace

std::size_t decodeValue(std::span<const std::byte> bytes, DynamicValue& target)
{
    DocumentReader reader(bytes);
    ValueDecoder(reader).decodeValue(target, 0);
    return reader.position();
}

void decodeValue(std::istream& stream, DynamicValue& target)
{
    // The value is read from memory, bounded by what the stream still holds.
    std::streampos start = stream.tellg();
    std::string bytes;
    if (start != std::streampos(-1)) {
        stream.seekg(0, std::ios::end);
        const std::streamoff size = static_cast<std::streamoff>(stream.tellg()) - static_cast<std::streamoff>(start);
        stream.seekg(start);
        bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
        stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
    } else {
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    DocumentReader reader(std::as_bytes(std::span(bytes)));
    const auto seekBehind = [&] {
        if (start == std::streampos(-1))
            return;
        stream.clear();
        stream.seekg(start + static_cast<std::streamoff>(reader.position()));
    };
    try {
        ValueDecoder(reader).decodeValue(target, 0);
    } catch (...) {
        seekBehind();
        throw;
    }
    seekBehind();
}

std::uint32_t readDataVersion(std::istream& stream, bool keepPosition)
{
    std::array<char, headerSize> header{};
    stream.read(header.data(), header.size());
    DocumentReader reader(std::as_bytes(std::span(header.data(), static_cast<std::size_t>(stream.gcount()))));
    std::uint32_t version = 0;
    try {
        version = checkHeader(reader);
    } catch (...) {
        seekToStart(stream);
        throw;
    }
    if (!keepPosition)
        seekToStart(stream);
    return version;
}

DecodedTree decodeDocumentTree(std::span<const std::byte> document, std::uint32_t runtimeVersion)
{
    DocumentReader reader(document);
    DecodedTree result;
    result.dataVersion = checkHeader(reader);
    if (result.dataVersion > runtimeVersion)
        throw DataDecodeTooRecent(result.dataVersion, runtimeVersion);
    ValueDecoder(reader).decodeValue(result.tree, 0);
    return result;
}

} // namespace Zdk
