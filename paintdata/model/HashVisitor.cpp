#include "paintdata/model/HashVisitor.h"

#include "paintdata/Object.h"
#include "paintdata/model/InstanceHashWalk.h"

namespace Zdk {

using namespace PaintData;

HashVisitor::HashVisitor(const QStringList& patterns, int syntax) : FilteredVisitor(patterns, syntax) {}

bool HashVisitor::enterMember(const DataMemberType& member)
{
    m_folder.foldMember(member);
    return true;
}

bool HashVisitor::enterObject(const Object& object)
{
    m_folder.foldObject([&object] { return object.typeName(); });
    return true;
}

void HashVisitor::visitValue(const ByteArray& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const DataWeakRefBase& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Matrix4& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Matrix3& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(std::uint64_t value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(std::uint32_t value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(bool value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const EnumBase64& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const EnumBase& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Int4& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Int3& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Int2& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(std::int32_t value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Float4& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Float3& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(const Float2& value) { m_folder.foldValue(value); }
void HashVisitor::visitValue(float value) { m_folder.foldValue(value); }

std::uint64_t hashObject(const Object& object, const QStringList& patterns, int syntax)
{
    // The visitor lends its patterns to the direct walk and is walked itself
    // only when the direct walk cannot build the paths the same way.
    HashVisitor visitor(patterns, syntax);
    if (const auto hash = InstanceHashWalk(visitor).hash(object))
        return *hash;
    object.accept(visitor);
    return visitor.hash();
}

} // namespace Zdk
