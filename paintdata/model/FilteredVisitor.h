#pragma once
// The base of most visitors: keeps the path of the current member ("/a/b";
// array elements add no component) and skips every member whose path matches
// one of its patterns. Subclasses override the enter/leave/visitValue slots.

#include "paintdata/model/IDataVisitor.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace Zdk {

class FilteredVisitor : public IDataVisitor
{
public:
    // Syntax 0: case-insensitive regular expressions that may match anywhere
    // in the path. Any other value is a QRegExp::PatternSyntax matched against
    // the whole path, case-sensitively (1 wildcard, 2 fixed string ...).
    explicit FilteredVisitor(const QStringList& patterns = {}, int syntax = 0);
    ~FilteredVisitor() override;

    FilteredVisitor(const FilteredVisitor&) = delete;
    FilteredVisitor& operator=(const FilteredVisitor&) = delete;

    // The path of the member being visited, empty between top-level members.
    const QString& currentPath() const;

    // For walks that decide ahead of time which members to skip, with the
    // same rules as the walk below.
    bool hasPatterns() const;
    bool skipsPath(const QString& path) const;
    static QString memberPath(const QString& parent, const std::string& memberName);
    // True when leaving such a member gives back the parent's path exactly, as
    // for every identifier; other names go through url resolution.
    static bool restoresParentPath(const std::string& memberName);

    bool beginMember(const DataMemberType& member) final;
    void endMember(const DataMemberType& member) final;
    bool beginObject(const Object& object) final;
    void endObject(const Object& object) final;
    bool beginStruct(const Struct& value) final;
    void endStruct(const Struct& value) final;

    void visit(const PaintData::ByteArray& value) final { visitValue(value); }
    void visit(const PaintData::DataWeakRefBase& value) final { visitValue(value); }
    void visit(const PaintData::Matrix4& value) final { visitValue(value); }
    void visit(const PaintData::Matrix3& value) final { visitValue(value); }
    void visit(std::uint64_t value) final { visitValue(value); }
    void visit(std::uint32_t value) final { visitValue(value); }
    void visit(bool value) final { visitValue(value); }
    void visit(const PaintData::EnumBase64& value) final { visitValue(value); }
    void visit(const PaintData::EnumBase& value) final { visitValue(value); }
    void visit(const PaintData::Int4& value) final { visitValue(value); }
    void visit(const PaintData::Int3& value) final { visitValue(value); }
    void visit(const PaintData::Int2& value) final { visitValue(value); }
    void visit(std::int32_t value) final { visitValue(value); }
    void visit(const PaintData::Float4& value) final { visitValue(value); }
    void visit(const PaintData::Float3& value) final { visitValue(value); }
    void visit(const PaintData::Float2& value) final { visitValue(value); }
    void visit(float value) final { visitValue(value); }

protected:
    virtual bool enterMember(const DataMemberType& member);
    virtual void leaveMember(const DataMemberType& member);
    virtual bool enterObject(const Object& object);
    virtual void leaveObject(const Object& object);
    virtual bool enterStruct(const Struct& value);
    virtual void leaveStruct(const Struct& value);

    virtual void visitValue(const PaintData::ByteArray&) {}
    virtual void visitValue(const PaintData::DataWeakRefBase&) {}
    virtual void visitValue(const PaintData::Matrix4&) {}
    virtual void visitValue(const PaintData::Matrix3&) {}
    virtual void visitValue(std::uint64_t) {}
    virtual void visitValue(std::uint32_t) {}
    virtual void visitValue(bool) {}
    virtual void visitValue(const PaintData::EnumBase64&) {}
    virtual void visitValue(const PaintData::EnumBase&) {}
    virtual void visitValue(const PaintData::Int4&) {}
    virtual void visitValue(const PaintData::Int3&) {}
    virtual void visitValue(const PaintData::Int2&) {}
    virtual void visitValue(std::int32_t) {}
    virtual void visitValue(const PaintData::Float4&) {}
    virtual void visitValue(const PaintData::Float3&) {}
    virtual void visitValue(const PaintData::Float2&) {}
    virtual void visitValue(float) {}

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zdk
