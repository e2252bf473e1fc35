#pragma once
// Walks that find the library resources a data tree uses: the members marked
// FieldFlag_ResourceUrl, listed or rewritten from one resource to another.

#include "paintdata/Object.h"
#include "paintdata/model/FilteredVisitor.h"
#include "paintdata/model/Struct.h"

#include <QList>
#include <QUrl>

#include <boost/variant2/variant.hpp>
#include <vector>

namespace Zdk {

// Collects the URL of every marked member, in walk order; empty values are skipped.
class ResourceUrlListVisitor : public FilteredVisitor
{
public:
    using FilteredVisitor::FilteredVisitor;

    const QList<QUrl>& urls() const { return m_urls; }

protected:
    bool enterMember(const DataMemberType& member) override;
    void leaveMember(const DataMemberType& member) override;
    void visitValue(const PaintData::ByteArray& value) override;

private:
    bool m_marked = false;
    QList<QUrl> m_urls;
};

// Replaces one resource's URL by another in every marked member that holds
// it, through the handles, so listeners hear of each change.
class ResourceUpdateVisitor : public FilteredVisitor
{
public:
    ResourceUpdateVisitor(const QUrl& from, const QUrl& to, const QStringList& patterns = {}, int syntax = 0);

    int replacements() const { return m_replacements; }

protected:
    bool enterMember(const DataMemberType& member) override;
    void leaveMember(const DataMemberType& member) override;
    bool enterObject(const Object& object) override;
    void leaveObject(const Object& object) override;
    bool enterStruct(const Struct& value) override;
    void leaveStruct(const Struct& value) override;
    void visitValue(const PaintData::ByteArray& value) override;

private:
    // The object or struct whose members are being visited.
    using Holder = boost::variant2::variant<Object, Struct>;

    PaintData::ByteArray m_from;
    PaintData::ByteArray m_to;
    std::vector<Holder> m_holders;
    std::vector<const DataMemberType*> m_members;
    int m_replacements = 0;
};

} // namespace Zdk
