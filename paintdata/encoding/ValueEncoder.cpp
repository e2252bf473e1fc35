#include "paintdata/encoding/ValueEncoder.h"

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/Primitive.h"

namespace Zdk::StoredDocument {

using namespace PaintData;

namespace {

bool isObjectDescription(const TypeDescription* description)
{
    return description->inherits(DataObjectBase::staticTypeDescription());
}

void checkDepth(int depth)
{
    // A deeper document could not be read back.
    if (depth > maxNestingDepth)
        throw DataException("Cannot encode data: values nested deeper than %1% levels", maxNestingDepth);
}

} // namespace

void ValueEncoder::writeHeader(std::uint32_t dataVersion)
{
    m_writer.writeU32(magic);
    m_writer.writeU32(formatVersion);
    m_writer.writeU32(dataVersion);
}

void ValueEncoder::writeInstance(const DataContentBase* instance)
{
    if (!instance) {
        writeNullRecord(tagObject);
        return;
    }
    const TypeDescription* description = instance->typeDescription();
    writeRecord(isObjectDescription(description) ? tagObject : tagStruct, reinterpret_cast<const char*>(instance),
                description, 1);
}

void ValueEncoder::writeNullRecord(std::uint8_t tag)
{
    m_writer.writeU8(tag);
    m_writer.writeFlag(true);
}

const ValueEncoder::Layout& ValueEncoder::layoutOf(const TypeDescription* description)
{
    const auto cached = m_layouts.find(description);
    if (cached != m_layouts.end())
        return cached->second;
    if (!m_registry)
        throw DataException("Cannot encode data: no data type registry");
    const DataType* type = m_registry->findType(description->name);
    if (!type)
        throw DataException("Cannot encode data: the type '%1%' is not registered", description->name);
    if (type->members().size() > 0xFFFF)
        throw DataException("Cannot encode data: the type '%1%' has too many members", description->name);
    Layout layout{&type->name(), {}};
    layout.members.reserve(type->members().size());
    for (const auto& [name, member] : type->members())
        layout.members.push_back({&name, member.field});
    return m_layouts.emplace(description, std::move(layout)).first->second;
}

void ValueEncoder::writeRecord(std::uint8_t tag, const char* base, const TypeDescription* description, int depth)
{
    checkDepth(depth);
    const Layout& layout = layoutOf(description);
    m_writer.writeU8(tag);
    m_writer.writeFlag(false);
    const std::uint64_t placeholder = m_writer.beginRecord();
    m_writer.writeString(*layout.typeName);
    m_writer.writeU16(static_cast<std::uint16_t>(layout.members.size()));
    for (const Member& member : layout.members) {
        m_writer.writeString(*member.name);
        writeMember(base + member.field->offset, *member.field, depth);
    }
    m_writer.endRecord(placeholder);
}

void ValueEncoder::writeMember(const char* storage, const FieldDescription& field, int depth)
{
    switch (field.kind) {
    case DataType_Pointer: {
        const DataContentBase* object = reinterpret_cast<const ClonedPointerBase*>(storage)->getBase();
        if (object)
            writeRecord(tagObject, reinterpret_cast<const char*>(object), object->typeDescription(), depth + 1);
        else
            writeNullRecord(tagObject);
        return;
    }
    case DataType_Struct:
        writeRecord(tagStruct, storage, field.nested, depth + 1);
        return;
    case DataType_PointerArray: {
        checkDepth(depth + 1);
        const auto& list = *reinterpret_cast<const DataPointerArrayBase*>(storage);
        m_writer.writeU8(tagArrayOfObjects);
        const std::uint64_t placeholder = m_writer.beginRecord();
        m_writer.writeU32(static_cast<std::uint32_t>(list.size()));
        for (const DataContentBase& object : list.storage())
            writeRecord(tagObject, reinterpret_cast<const char*>(&object), object.typeDescription(), depth + 2);
        m_writer.endRecord(placeholder);
        return;
    }
    case DataType_Array: {
        checkDepth(depth + 1);
        const auto& array = *reinterpret_cast<const DataArrayBase*>(storage);
        m_writer.writeU8(tagArrayOfStructs);
        const std::uint64_t placeholder = m_writer.beginRecord();
        const std::size_t count = array.size();
        m_writer.writeU32(static_cast<std::uint32_t>(count));
        const std::size_t stride = array.elementSize();
        const char* element = static_cast<const char*>(array.elementAt(0));
        for (std::size_t i = 0; i < count; ++i, element += stride)
            writeRecord(tagStruct, element, field.nested, depth + 2);
        m_writer.endRecord(placeholder);
        return;
    }
    default:
        writeRawPrimitive(storage, field);
        return;
    }
}

void ValueEncoder::writeRawPrimitive(const char* storage, const FieldDescription& field)
{
    m_writer.writeU8(static_cast<std::uint8_t>(field.kind));
    switch (field.kind) {
    case DataType_Enum: {
        std::uint32_t value;
        std::memcpy(&value, storage, sizeof value);
        m_writer.writeU64(value);
        return;
    }
    case DataType_Bool:
        m_writer.writeFlag(*reinterpret_cast<const std::uint8_t*>(storage) != 0);
        return;
    case DataType_ByteArray:
        m_writer.writeString(*reinterpret_cast<const ByteArray*>(storage));
        return;
    case DataType_Void:
        return;
    default:
        m_writer.writeBytes(storage, dataTypeCodeWidth(field.kind));
        return;
    }
}

void ValueEncoder::writePrimitive(const Primitive& value)
{
    const DataTypeCode code = value.type();
    m_writer.writeU8(static_cast<std::uint8_t>(code));
    switch (code) {
    case DataType_Void:
        return;
    case DataType_Enum:
        m_writer.writeU64(value.asEnum().value);
        return;
    case DataType_Bool:
        m_writer.writeFlag(value.asBool());
        return;
    case DataType_WeakRef:
        m_writer.writeU64(value.asWeakRef().uid);
        return;
    case DataType_Enum64:
        m_writer.writeU64(value.asEnum64().value);
        return;
    case DataType_ByteArray:
        m_writer.writeString(value.asString());
        return;
    default:
        m_writer.writeBytes(value.data(), value.dataSize());
        return;
    }
}

} // namespace Zdk::StoredDocument
