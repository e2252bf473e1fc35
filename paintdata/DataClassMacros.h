#pragma once
// Data classes are generated from one member table per class, an X-macro whose
// rows read M(kind, name, class or enumeration, flags, initialiser). The same
// table expands into the member declarations (here) and into the special
// members, clone, copyFrom and the static TypeDescription (DataClassDefinition.h),
// so storage, defaults and description cannot drift apart.

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataContentBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/DataTypeCode.h"
#include "paintdata/DataValueTypes.h"
#include "paintdata/TypeDescription.h"

#include <cstdint>
#include <type_traits>

namespace Zdk::PaintData::Detail {

template<DataTypeCode Kind, class Arg>
struct MemberStorage;

#define ZDK_DATA_PLAIN_STORAGE(KIND, TYPE)            \
    template<class Arg>                               \
    struct MemberStorage<DataType_##KIND, Arg>        \
    {                                                 \
        using type = TYPE;                            \
    };

ZDK_DATA_PLAIN_STORAGE(Float, float)
ZDK_DATA_PLAIN_STORAGE(Float2, Float2)
ZDK_DATA_PLAIN_STORAGE(Float3, Float3)
ZDK_DATA_PLAIN_STORAGE(Float4, Float4)
ZDK_DATA_PLAIN_STORAGE(Int, std::int32_t)
ZDK_DATA_PLAIN_STORAGE(Int2, Int2)
ZDK_DATA_PLAIN_STORAGE(Int3, Int3)
ZDK_DATA_PLAIN_STORAGE(Int4, Int4)
ZDK_DATA_PLAIN_STORAGE(Bool, bool)
ZDK_DATA_PLAIN_STORAGE(UInt, std::uint32_t)
ZDK_DATA_PLAIN_STORAGE(UInt64, std::uint64_t)
ZDK_DATA_PLAIN_STORAGE(Matrix3, Matrix3)
ZDK_DATA_PLAIN_STORAGE(Matrix4, Matrix4)
ZDK_DATA_PLAIN_STORAGE(ByteArray, ByteArray)
ZDK_DATA_PLAIN_STORAGE(WeakRef, DataWeakRef<Arg>)
ZDK_DATA_PLAIN_STORAGE(Array, DataArray<Arg>)
ZDK_DATA_PLAIN_STORAGE(Pointer, ClonedPointer<Arg>)
ZDK_DATA_PLAIN_STORAGE(PointerArray, DataPointerArray<Arg>)
ZDK_DATA_PLAIN_STORAGE(Struct, Arg)
#undef ZDK_DATA_PLAIN_STORAGE

// Enumeration members are stored as their enumeration type, or as a plain
// integer of the same width when the table names none (void).
template<class Arg>
struct MemberStorage<DataType_Enum, Arg>
{
    using type = std::conditional_t<std::is_void_v<Arg>, std::uint32_t, Arg>;
};

template<class Arg>
struct MemberStorage<DataType_Enum64, Arg>
{
    using type = std::conditional_t<std::is_void_v<Arg>, std::uint64_t, Arg>;
};

template<DataTypeCode Kind, class Arg>
using MemberStorageT = typename MemberStorage<Kind, Arg>::type;

} // namespace Zdk::PaintData::Detail

#define ZDK_DATA_DECLARE_MEMBER(KIND, NAME, ARG, FLAGS, INIT) \
    ::Zdk::PaintData::Detail::MemberStorageT<::Zdk::DataType_##KIND, ARG> NAME INIT;

// The declarations every data class holds; MEMBERS is the class's member table.
// Object classes define their special members out of line.
#define ZDK_DATA_CLASS_BODY(CLASS, MEMBERS)                                              \
public:                                                                                  \
    CLASS();                                                                             \
    CLASS(const CLASS& other);                                                           \
    CLASS(CLASS&& other) noexcept;                                                       \
    CLASS& operator=(const CLASS& other);                                                \
    CLASS& operator=(CLASS&& other) noexcept;                                            \
    ~CLASS() override;                                                                   \
    ZDK_DATA_COMMON_DECLARATIONS(CLASS, MEMBERS)

// Value structures live by the thousand in typed arrays: their special members
// are inline so that copying and destroying an array compiles to a plain loop.
#define ZDK_DATA_STRUCT_BODY(CLASS, MEMBERS)                                             \
public:                                                                                  \
    CLASS() = default;                                                                   \
    CLASS(const CLASS& other) = default;                                                 \
    CLASS(CLASS&& other) noexcept = default;                                             \
    CLASS& operator=(const CLASS& other) = default;                                      \
    CLASS& operator=(CLASS&& other) noexcept = default;                                  \
    ~CLASS() override = default;                                                         \
    ZDK_DATA_COMMON_DECLARATIONS(CLASS, MEMBERS)

#define ZDK_DATA_COMMON_DECLARATIONS(CLASS, MEMBERS)                                     \
    CLASS* clone() const override;                                                       \
    void copyFrom(const ::Zdk::PaintData::DataContentBase& other) override;              \
    const ::Zdk::TypeDescription* typeDescription() const override;                      \
    static const ::Zdk::TypeDescription* staticTypeDescription() noexcept                \
    {                                                                                    \
        return &s_typeDescription;                                                       \
    }                                                                                    \
    /* Constant data; other descriptions link to it by address. */                       \
    static const ::Zdk::TypeDescription s_typeDescription;                               \
    MEMBERS(ZDK_DATA_DECLARE_MEMBER)

