#pragma once
// Expansion of the member tables into definitions; included by the .cpp files
// of the data classes only.

#include "paintdata/DataClassMacros.h"
#include "paintdata/DataException.h"

#include <cstddef>
#include <iterator>

// The data classes are polymorphic, so offsetof is conditionally supported;
// GCC and clang compute it as a constant for classes without virtual bases.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Zdk::PaintData::Detail {

template<DataTypeCode Kind, class Arg>
constexpr const TypeDescription* nestedDescription()
{
    if constexpr (kindHasNestedType(Kind))
        return &Arg::s_typeDescription;
    else
        return nullptr;
}

template<class Base>
constexpr const TypeDescription* baseDescription()
{
    if constexpr (std::is_same_v<Base, DataContentBase>)
        return nullptr;
    else
        return &Base::s_typeDescription;
}

template<DataTypeCode Kind, class Storage>
constexpr bool storageMatchesKind()
{
    const std::uint32_t width = dataTypeCodeWidth(Kind);
    return width == 0 || sizeof(Storage) == width;
}

template<class T>
const T& checkedDowncast(const DataContentBase& other)
{
    if (const auto* same = dynamic_cast<const T*>(&other))
        return *same;
    throw DataException("Cannot copy a '%1%' into a '%2%'", other.typeDescription()->name, T::s_typeDescription.name);
}

} // namespace Zdk::PaintData::Detail

#define ZDK_DATA_FIELD_ENTRY(KIND, NAME, ARG, FLAGS, INIT)                                                        \
    ::Zdk::FieldDescription{#NAME, ::Zdk::DataType_##KIND, offsetof(Self, NAME),                                  \
                            ::Zdk::PaintData::Detail::nestedDescription<::Zdk::DataType_##KIND, ARG>(), FLAGS},

#define ZDK_DATA_CHECK_FIELD(KIND, NAME, ARG, FLAGS, INIT)                                                          \
    static_assert(::Zdk::PaintData::Detail::storageMatchesKind<::Zdk::DataType_##KIND, decltype(Self::NAME)>(),     \
                  "storage of " #NAME " does not have the width of its kind");

// Definitions of one data class. Copy, move and assignment are member-wise by
// the member types' own rules (owned objects cloned, lists rebuilt before the swap).
#define ZDK_DATA_CLASS_DEFINE(CLASS, BASE, MEMBERS)                                                         \
    CLASS::CLASS() = default;                                                                               \
    CLASS::CLASS(const CLASS&) = default;                                                                   \
    CLASS::CLASS(CLASS&&) noexcept = default;                                                               \
    CLASS& CLASS::operator=(const CLASS&) = default;                                                        \
    CLASS& CLASS::operator=(CLASS&&) noexcept = default;                                                    \
    CLASS::~CLASS() = default;                                                                              \
    ZDK_DATA_STRUCT_DEFINE(CLASS, BASE, MEMBERS)

// Value structures have their special members inline (ZDK_DATA_STRUCT_BODY).
#define ZDK_DATA_STRUCT_DEFINE(CLASS, BASE, MEMBERS)                                                        \
    CLASS* CLASS::clone() const { return new CLASS(*this); }                                                \
    void CLASS::copyFrom(const ::Zdk::PaintData::DataContentBase& other)                                    \
    {                                                                                                       \
        *this = ::Zdk::PaintData::Detail::checkedDowncast<CLASS>(other);                                    \
    }                                                                                                       \
    const ::Zdk::TypeDescription* CLASS::typeDescription() const { return &s_typeDescription; }             \
    namespace CLASS##_description {                                                                         \
    using Self = CLASS;                                                                                     \
    static_assert(std::is_base_of_v<BASE, Self>);                                                           \
    MEMBERS(ZDK_DATA_CHECK_FIELD)                                                                           \
    constexpr ::Zdk::FieldDescription fields[] = {MEMBERS(ZDK_DATA_FIELD_ENTRY)::Zdk::FieldDescription{}}; \
    }                                                                                                       \
    constinit const ::Zdk::TypeDescription CLASS::s_typeDescription{                                        \
        #CLASS, ::Zdk::PaintData::Detail::baseDescription<BASE>(), CLASS##_description::fields,             \
        static_cast<std::uint32_t>(std::size(CLASS##_description::fields) - 1)};
