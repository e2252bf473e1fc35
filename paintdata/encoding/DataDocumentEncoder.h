#pragma once
// Writing data into the stored document encoding: header, then one value
// whose object and struct records name their type and every member, members
// in ascending byte order of their names.

#include <cstdint>
#include <ostream>

namespace Zdk {

namespace PaintData {
class DataContentBase;
}

class DataTypeRegistry;
class Object;
class Primitive;
class Struct;

// A whole document: the header with the data version, then the value.
// The stream must be seekable: each record's end position is patched in.
void encodeData(std::ostream& stream, const Object& object, std::uint32_t dataVersion);
void encodeData(std::ostream& stream, const Struct& value, std::uint32_t dataVersion);
void encodeData(std::ostream& stream, const Primitive& value, std::uint32_t dataVersion);

// One value with its tag.
void encodeObjectValue(std::ostream& stream, const Object& object);
void encodeStructValue(std::ostream& stream, const Struct& value);
void encodePrimitiveValue(std::ostream& stream, const Primitive& value);

// A document of a data instance held outside any data context (an object, or a
// struct, by its class); null writes a null object. Types are looked up in registry.
void encodeInstance(std::ostream& stream, const PaintData::DataContentBase* instance, std::uint32_t dataVersion,
                    const DataTypeRegistry& registry);

} // namespace Zdk
