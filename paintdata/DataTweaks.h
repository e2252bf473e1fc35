#pragma once
// Stored values of named parameters of procedural graphs and emitters, one class per value type.

#include "paintdata/DataObjectBase.h"

namespace Zdk::PaintData {

class DataTweakBase : public DataObjectBase
{
#define ZDK_DataTweakBase_MEMBERS(M) M(ByteArray, identifier, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataTweakBase, ZDK_DataTweakBase_MEMBERS)

public:
    // The member kind of the class's value member; DataType_Void for the base.
    virtual DataTypeCode valueType() const;
    DataTypeCode typeCode() const { return valueType(); }
};

#define ZDK_DATA_TWEAK_CLASS(CLASS, KIND)                         \
    class CLASS : public DataTweakBase                                    \
    {                                                                     \
        ZDK_DATA_CLASS_BODY(CLASS, ZDK_##CLASS##_MEMBERS)                 \
                                                                          \
    public:                                                               \
        DataTypeCode valueType() const override { return DataType_##KIND; } \
    };

#define ZDK_DataTweakBool_MEMBERS(M) M(Bool, value, void, 0, {})
#define ZDK_DataTweakInt_MEMBERS(M) M(Int, value, void, 0, {})
#define ZDK_DataTweakInt2_MEMBERS(M) M(Int2, value, void, 0, {})
#define ZDK_DataTweakInt3_MEMBERS(M) M(Int3, value, void, 0, {})
#define ZDK_DataTweakInt4_MEMBERS(M) M(Int4, value, void, 0, {})
#define ZDK_DataTweakFloat_MEMBERS(M) M(Float, value, void, 0, {})
#define ZDK_DataTweakFloat2_MEMBERS(M) M(Float2, value, void, 0, {})
#define ZDK_DataTweakFloat3_MEMBERS(M) M(Float3, value, void, 0, {})
#define ZDK_DataTweakFloat4_MEMBERS(M) M(Float4, value, void, 0, {})
#define ZDK_DataTweakByteArray_MEMBERS(M) M(ByteArray, value, void, 0, {})
#define ZDK_DataTweakResourceUrl_MEMBERS(M) M(ByteArray, value, void, FieldFlag_ResourceUrl, {})

ZDK_DATA_TWEAK_CLASS(DataTweakBool, Bool)
ZDK_DATA_TWEAK_CLASS(DataTweakInt, Int)
ZDK_DATA_TWEAK_CLASS(DataTweakInt2, Int2)
ZDK_DATA_TWEAK_CLASS(DataTweakInt3, Int3)
ZDK_DATA_TWEAK_CLASS(DataTweakInt4, Int4)
ZDK_DATA_TWEAK_CLASS(DataTweakFloat, Float)
ZDK_DATA_TWEAK_CLASS(DataTweakFloat2, Float2)
ZDK_DATA_TWEAK_CLASS(DataTweakFloat3, Float3)
ZDK_DATA_TWEAK_CLASS(DataTweakFloat4, Float4)
ZDK_DATA_TWEAK_CLASS(DataTweakByteArray, ByteArray)
// A byte string too, told apart only by the resource-URL mark of its member.
ZDK_DATA_TWEAK_CLASS(DataTweakResourceUrl, ByteArray)

} // namespace Zdk::PaintData
