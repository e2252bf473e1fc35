#include "paintdata/model/HashVisitor.h"

#include "paintdata/DataType.h"
#include "paintdata/Object.h"

#include <bit>

namespace Zdk {

using namespace PaintData;

HashVisitor::HashVisitor(const QStringList& patterns, int syntax) : FilteredVisitor(patterns, syntax) {}

void HashVisitor::fold(std::uint64_t value)
{
    m_hash ^= value + 0x9e3779b9u + (m_hash << 6) + (m_hash >> 2);
}

void HashVisitor::foldSigned(std::int32_t value)
{
    fold(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

void HashVisitor::foldFloat(float value)
{
    fold(std::bit_cast<std::uint32_t>(value));
}

void HashVisitor::foldString(std::string_view text)
{
    for (const char c : text) {
        if (c == '\0')
            break;
        fold(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c))));
    }
    m_hash ^= (m_hash >> 2) + (m_hash << 6) + 0x9bed104b13dc71ull;
}

bool HashVisitor::enterMember(const DataMemberType& member)
{
    foldString(member.typeName);
    return true;
}

bool HashVisitor::enterObject(const Object& object)
{
    // Only the root adds its type name: held objects are known by their member's declared type.
    if (m_hash == 0)
        foldString(object.typeName());
    return true;
}

void HashVisitor::visitValue(const ByteArray& value) { foldString(value); }
void HashVisitor::visitValue(const DataWeakRefBase& value) { fold(value.uid); }

void HashVisitor::visitValue(const Matrix4& value)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row)
            foldFloat(value.m[static_cast<std::size_t>(row * 4 + column)]);
    }
}

void HashVisitor::visitValue(const Matrix3& value)
{
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            foldFloat(value.m[static_cast<std::size_t>(row * 3 + column)]);
    }
}

void HashVisitor::visitValue(std::uint64_t value) { fold(value); }
void HashVisitor::visitValue(std::uint32_t value) { fold(value); }
void HashVisitor::visitValue(bool value) { fold(value ? 1 : 0); }
void HashVisitor::visitValue(const EnumBase64& value) { fold(value.value); }
void HashVisitor::visitValue(const EnumBase& value) { fold(value.value); }

void HashVisitor::visitValue(const Int4& value)
{
    foldSigned(value.x);
    foldSigned(value.y);
    foldSigned(value.z);
    foldSigned(value.w);
}

void HashVisitor::visitValue(const Int3& value)
{
    foldSigned(value.x);
    foldSigned(value.y);
    foldSigned(value.z);
}

void HashVisitor::visitValue(const Int2& value)
{
    foldSigned(value.x);
    foldSigned(value.y);
}

void HashVisitor::visitValue(std::int32_t value) { foldSigned(value); }

void HashVisitor::visitValue(const Float4& value)
{
    foldFloat(value.x);
    foldFloat(value.y);
    foldFloat(value.z);
    foldFloat(value.w);
}

void HashVisitor::visitValue(const Float3& value)
{
    foldFloat(value.x);
    foldFloat(value.y);
    foldFloat(value.z);
}

void HashVisitor::visitValue(const Float2& value)
{
    foldFloat(value.x);
    foldFloat(value.y);
}

void HashVisitor::visitValue(float value) { foldFloat(value); }

std::uint64_t hashObject(const Object& object, const QStringList& patterns, int syntax)
{
    HashVisitor visitor(patterns, syntax);
    object.accept(visitor);
    return visitor.hash();
}

} // namespace Zdk
