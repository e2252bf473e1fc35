#pragma once
// The record writer shared by the document encoders: walks data instances by
// the member maps of their registered types.

#include "paintdata/encoding/DocumentWriter.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zdk {

namespace PaintData {
class DataContentBase;
}

class DataTypeRegistry;
class Primitive;
struct FieldDescription;
struct TypeDescription;

namespace StoredDocument {

class ValueEncoder
{
public:
    // Primitives need no registry; records refuse a null one.
    ValueEncoder(DocumentWriter& writer, const DataTypeRegistry* registry) : m_writer(writer), m_registry(registry) {}

    void writeHeader(std::uint32_t dataVersion);
    // Tag 18 or 20 by the instance's class; a null instance is a null object.
    void writeInstance(const PaintData::DataContentBase* instance);
    void writeNullRecord(std::uint8_t tag);
    void writePrimitive(const Primitive& value);

private:
    struct Member
    {
        const std::string* name;
        const FieldDescription* field;
    };
    struct Layout
    {
        const std::string* typeName;
        std::vector<Member> members;
    };

    const Layout& layoutOf(const TypeDescription* description);
    void writeRecord(std::uint8_t tag, const char* base, const TypeDescription* description, int depth);
    void writeMember(const char* storage, const FieldDescription& field, int depth);
    void writeRawPrimitive(const char* storage, const FieldDescription& field);

    DocumentWriter& m_writer;
    const DataTypeRegistry* m_registry;
    std::unordered_map<const TypeDescription*, Layout> m_layouts;
};

} // namespace StoredDocument
} // namespace Zdk
