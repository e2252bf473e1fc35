#include "paintdata/model/ResourceUrlVisitors.h"

#include "paintdata/DataType.h"

namespace Zdk {

namespace {

bool isResourceUrl(const DataMemberType& member)
{
    return member.hasFlags(FieldFlag_ResourceUrl);
}

} // namespace

bool ResourceUrlListVisitor::enterMember(const DataMemberType& member)
{
    m_marked = isResourceUrl(member);
    return true;
}

void ResourceUrlListVisitor::leaveMember(const DataMemberType&)
{
    m_marked = false;
}

void ResourceUrlListVisitor::visitValue(const PaintData::ByteArray& value)
{
    if (m_marked && !value.empty())
        m_urls.append(QUrl(QString::fromStdString(value)));
}

ResourceUpdateVisitor::ResourceUpdateVisitor(const QUrl& from, const QUrl& to, const QStringList& patterns, int syntax)
    : FilteredVisitor(patterns, syntax), m_from(from.toString().toStdString()), m_to(to.toString().toStdString())
{
}

bool ResourceUpdateVisitor::enterMember(const DataMemberType& member)
{
    m_members.push_back(&member);
    return true;
}

void ResourceUpdateVisitor::leaveMember(const DataMemberType&)
{
    m_members.pop_back();
}

bool ResourceUpdateVisitor::enterObject(const Object& object)
{
    m_holders.emplace_back(object);
    return true;
}

void ResourceUpdateVisitor::leaveObject(const Object&)
{
    m_holders.pop_back();
}

bool ResourceUpdateVisitor::enterStruct(const Struct& value)
{
    m_holders.emplace_back(value);
    return true;
}

void ResourceUpdateVisitor::leaveStruct(const Struct&)
{
    m_holders.pop_back();
}

void ResourceUpdateVisitor::visitValue(const PaintData::ByteArray& value)
{
    if (m_members.empty() || m_holders.empty() || !isResourceUrl(*m_members.back()) || value != m_from)
        return;
    const std::string& name = m_members.back()->name;
    // The value is read before it is replaced; nothing else refers to it afterwards.
    boost::variant2::visit([&](const auto& holder) { holder.setPrimitive(name, Primitive(m_to)); }, m_holders.back());
    ++m_replacements;
}

} // namespace Zdk
