#include "paintdata/encoding/DataDocumentEncoder.h"

#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/Object.h"
#include "paintdata/Primitive.h"
#include "paintdata/encoding/ValueEncoder.h"
#include "paintdata/model/Struct.h"

namespace Zdk {

using StoredDocument::DocumentWriter;
using StoredDocument::ValueEncoder;

namespace {

const DataTypeRegistry* globalRegistry()
{
    return DataTypeRegistry::instance();
}

// Handles reach their data through the same member maps; the instance is
// written straight from it, which produces the bytes a member-by-member
// walk of the handle would.
void writeObject(ValueEncoder& encoder, const Object& object)
{
    if (object.isNull())
        encoder.writeNullRecord(StoredDocument::tagObject);
    else
        encoder.writeInstance(object.rawData());
}

void writeStruct(ValueEncoder& encoder, const Struct& value)
{
    if (value.isNull())
        encoder.writeNullRecord(StoredDocument::tagStruct);
    else
        encoder.writeInstance(value.rawData());
}

} // namespace

void encodeData(std::ostream& stream, const Object& object, std::uint32_t dataVersion)
{
    DocumentWriter writer(stream);
    ValueEncoder encoder(writer, globalRegistry());
    encoder.writeHeader(dataVersion);
    writeObject(encoder, object);
}

void encodeData(std::ostream& stream, const Struct& value, std::uint32_t dataVersion)
{
    DocumentWriter writer(stream);
    ValueEncoder encoder(writer, globalRegistry());
    encoder.writeHeader(dataVersion);
    writeStruct(encoder, value);
}

void encodeData(std::ostream& stream, const Primitive& value, std::uint32_t dataVersion)
{
    DocumentWriter writer(stream);
    ValueEncoder encoder(writer, globalRegistry());
    encoder.writeHeader(dataVersion);
    encoder.writePrimitive(value);
}

void encodeObjectValue(std::ostream& stream, const Object& object)
{
    DocumentWriter writer(stream);
    ValueEncoder encoder(writer, globalRegistry());
    writeObject(encoder, object);
}

void encodeStructValue(std::ostream& stream, const Struct& value)
{
    DocumentWriter writer(stream);
    ValueEncoder encoder(writer, globalRegistry());
    writeStruct(encoder, value);
}

void encodePrimitiveValue(std::ostream& stream, const Primitive& value)
{
    DocumentWriter writer(stream);
    ValueEncoder encoder(writer, globalRegistry());
    encoder.writePrimitive(value);
}

void encodeInstance(std::ostream& stream, const PaintData::DataContentBase* instance, std::uint32_t dataVersion,
                    const DataTypeRegistry& registry)
{
    DocumentWriter writer(stream);
    ValueEncoder encoder(writer, &registry);
    encoder.writeHeader(dataVersion);
    encoder.writeInstance(instance);
}

} // namespace Zdk
