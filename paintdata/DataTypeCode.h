#pragma once
// Member kinds of data classes; the same codes tag the values of primitive members.

#include <cstdint>
#include <string_view>

namespace Zdk {

enum DataTypeCode : std::int32_t
{
    DataType_Void = 0,
    DataType_Float = 1,
    DataType_Float2 = 2,
    DataType_Float3 = 3,
    DataType_Float4 = 4,
    DataType_Int = 5,
    DataType_Int2 = 6,
    DataType_Int3 = 7,
    DataType_Int4 = 8,
    DataType_Enum = 9,
    DataType_Bool = 10,
    DataType_UInt = 11,
    DataType_UInt64 = 12,
    DataType_Matrix3 = 13,
    DataType_Matrix4 = 14,
    DataType_WeakRef = 15,
    DataType_ByteArray = 16,
    DataType_Array = 17,
    DataType_Pointer = 18,
    DataType_PointerArray = 19,
    DataType_Struct = 20,
    DataType_Enum64 = 21,
};

inline constexpr int DataTypeCodeCount = 22;

// How the handles reach a member; also the category of a whole type
// (Object for object classes, Struct for value structures).
enum class MemberClass : std::int32_t
{
    None = 0,
    Primitive = 1,
    Object = 2,
    Struct = 4,
    ObjectArray = 8,
    StructArray = 16,
};

inline constexpr std::string_view dataTypeCodeNames[DataTypeCodeCount] = {
    "DataType_Void", "DataType_Float", "DataType_Float2", "DataType_Float3", "DataType_Float4",
    "DataType_Int", "DataType_Int2", "DataType_Int3", "DataType_Int4", "DataType_Enum",
    "DataType_Bool", "DataType_UInt", "DataType_UInt64", "DataType_Matrix3", "DataType_Matrix4",
    "DataType_WeakRef", "DataType_ByteArray", "DataType_Array", "DataType_Pointer",
    "DataType_PointerArray", "DataType_Struct", "DataType_Enum64",
};

// Width of a primitive value in bytes; 0 for byte strings (variable) and compound kinds.
inline constexpr std::uint32_t dataTypeCodeWidths[DataTypeCodeCount] = {
    0, 4, 8, 12, 16, 4, 8, 12, 16, 4, 1, 4, 8, 36, 64, 8, 0, 0, 0, 0, 0, 8,
};

constexpr bool isValidDataTypeCode(std::int32_t code)
{
    return code >= 0 && code < DataTypeCodeCount;
}

constexpr std::string_view dataTypeCodeName(DataTypeCode code)
{
    return isValidDataTypeCode(code) ? dataTypeCodeNames[code] : std::string_view{};
}

constexpr std::uint32_t dataTypeCodeWidth(DataTypeCode code)
{
    return isValidDataTypeCode(code) ? dataTypeCodeWidths[code] : 0;
}

constexpr MemberClass memberClassOf(DataTypeCode kind)
{
    switch (kind) {
    case DataType_Void: return MemberClass::None;
    case DataType_Array: return MemberClass::StructArray;
    case DataType_Pointer: return MemberClass::Object;
    case DataType_PointerArray: return MemberClass::ObjectArray;
    case DataType_Struct: return MemberClass::Struct;
    default: return MemberClass::Primitive;
    }
}

// Kinds whose member entry names the class of the element, owned object or referenced object.
constexpr bool kindHasNestedType(DataTypeCode kind)
{
    return kind == DataType_Array || kind == DataType_Pointer || kind == DataType_PointerArray
        || kind == DataType_Struct || kind == DataType_WeakRef;
}

} // namespace Zdk
