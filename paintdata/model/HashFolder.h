#pragma once
// What the structural hash folds for each thing it meets, kept in one place
// so that the visitor walk and the direct walk of instances cannot drift apart.

#include "paintdata/DataType.h"
#include "paintdata/DataValueTypes.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace Zdk {

class HashFolder
{
public:
    std::uint64_t hash() const { return m_hash; }

    // Member names are not folded: they count only through the walk order.
    void foldMember(const DataMemberType& member) { foldString(member.typeName); }

    // Only the root adds its type name; held objects are known by the
    // declared type of the member that holds them. typeNameOf is called only
    // when needed, so a null held object costs nothing (and throws like its
    // handle would, should the hash be 0 just then).
    template<class TypeNameOf>
    void foldObject(TypeNameOf&& typeNameOf)
    {
        if (m_hash == 0)
            foldString(typeNameOf());
    }

    void foldValue(const PaintData::ByteArray& value) { foldString(value); }
    void foldValue(const PaintData::DataWeakRefBase& value) { fold(value.uid); }
    void foldValue(const PaintData::Matrix4& value) { foldColumns<4>(value.m); }
    void foldValue(const PaintData::Matrix3& value) { foldColumns<3>(value.m); }
    void foldValue(std::uint64_t value) { fold(value); }
    void foldValue(std::uint32_t value) { fold(value); }
    void foldValue(bool value) { fold(value ? 1 : 0); }
    void foldValue(const PaintData::EnumBase64& value) { fold(value.value); }
    void foldValue(const PaintData::EnumBase& value) { fold(value.value); }
    void foldValue(const PaintData::Int4& value) { foldSigned({value.x, value.y, value.z, value.w}); }
    void foldValue(const PaintData::Int3& value) { foldSigned({value.x, value.y, value.z}); }
    void foldValue(const PaintData::Int2& value) { foldSigned({value.x, value.y}); }
    void foldValue(std::int32_t value) { foldSigned({value}); }
    void foldValue(const PaintData::Float4& value) { foldFloats({value.x, value.y, value.z, value.w}); }
    void foldValue(const PaintData::Float3& value) { foldFloats({value.x, value.y, value.z}); }
    void foldValue(const PaintData::Float2& value) { foldFloats({value.x, value.y}); }
    void foldValue(float value) { foldFloats({value}); }

    // A primitive member read from its storage as Primitive::fromRaw reads it,
    // folded as its visited value would be; kinds without a value fold nothing.
    void foldStoredValue(DataTypeCode kind, const void* storage)
    {
        switch (kind) {
        case DataType_Float: foldValue(read<float>(storage)); return;
        case DataType_Float2: foldValue(read<PaintData::Float2>(storage)); return;
        case DataType_Float3: foldValue(read<PaintData::Float3>(storage)); return;
        case DataType_Float4: foldValue(read<PaintData::Float4>(storage)); return;
        case DataType_Int: foldValue(read<std::int32_t>(storage)); return;
        case DataType_Int2: foldValue(read<PaintData::Int2>(storage)); return;
        case DataType_Int3: foldValue(read<PaintData::Int3>(storage)); return;
        case DataType_Int4: foldValue(read<PaintData::Int4>(storage)); return;
        case DataType_Enum: foldValue(read<PaintData::EnumBase>(storage)); return;
        case DataType_Bool: foldValue(read<std::uint8_t>(storage) != 0); return;
        case DataType_UInt: foldValue(read<std::uint32_t>(storage)); return;
        case DataType_UInt64: foldValue(read<std::uint64_t>(storage)); return;
        case DataType_Matrix3: foldValue(read<PaintData::Matrix3>(storage)); return;
        case DataType_Matrix4: foldValue(read<PaintData::Matrix4>(storage)); return;
        case DataType_WeakRef: foldValue(read<PaintData::DataWeakRefBase>(storage)); return;
        case DataType_ByteArray: foldValue(*static_cast<const PaintData::ByteArray*>(storage)); return;
        case DataType_Enum64: foldValue(read<PaintData::EnumBase64>(storage)); return;
        default: return;
        }
    }

private:
    template<class T>
    static T read(const void* storage)
    {
        T value;
        std::memcpy(&value, storage, sizeof value);
        return value;
    }

    void fold(std::uint64_t value) { m_hash ^= value + 0x9e3779b9u + (m_hash << 6) + (m_hash >> 2); }

    void foldSigned(std::initializer_list<std::int32_t> values)
    {
        for (const std::int32_t value : values)
            fold(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
    }

    void foldFloats(std::initializer_list<float> values)
    {
        for (const float value : values)
            fold(std::bit_cast<std::uint32_t>(value));
    }

    // Column by column of the row-major storage.
    template<std::size_t N, class Storage>
    void foldColumns(const Storage& m)
    {
        for (std::size_t column = 0; column < N; ++column) {
            for (std::size_t row = 0; row < N; ++row)
                fold(std::bit_cast<std::uint32_t>(m[row * N + column]));
        }
    }

    // Bytes up to the first zero byte, each sign-extended, then one closing step.
    void foldString(std::string_view text)
    {
        for (const char c : text) {
            if (c == '\0')
                break;
            fold(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c))));
        }
        m_hash ^= (m_hash >> 2) + (m_hash << 6) + 0x9bed104b13dc71ull;
    }

    std::uint64_t m_hash = 0;
};

} // namespace Zdk
