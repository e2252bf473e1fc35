#pragma once
// A debugging aid: writes a whole data tree as an indented, XML-like text file
// beside a given path (the path followed by ".dump.xml"). Nothing reads the
// file back; names and strings are written without escaping.
#include "paintdata/model/IDataVisitor.h"

#include <QString>

#include <memory>

namespace Zdk {

class XMLDocumentDumper : public IDataVisitor {
public:
    // Opens (truncating) basePath + ".dump.xml" and writes the XML declaration;
    // a file that cannot be opened makes every later write a no-op.
    explicit XMLDocumentDumper(const QString& basePath);
    // Flushes and closes the file.
    ~XMLDocumentDumper() override;

    bool beginMember(const DataMemberType& member) override;
    void endMember(const DataMemberType& member) override;
    bool beginObject(const Object& object) override;
    void endObject(const Object& object) override;
    bool beginStruct(const Struct& value) override;
    void endStruct(const Struct& value) override;

    void visit(const PaintData::ByteArray& value) override;
    void visit(const PaintData::DataWeakRefBase& value) override;
    void visit(const PaintData::Matrix4& value) override;
    void visit(const PaintData::Matrix3& value) override;
    void visit(std::uint64_t value) override;
    void visit(std::uint32_t value) override;
    void visit(bool value) override;
    void visit(const PaintData::EnumBase64& value) override;
    void visit(const PaintData::EnumBase& value) override;
    void visit(const PaintData::Int4& value) override;
    void visit(const PaintData::Int3& value) override;
    void visit(const PaintData::Int2& value) override;
    void visit(std::int32_t value) override;
    void visit(const PaintData::Float4& value) override;
    void visit(const PaintData::Float3& value) override;
    void visit(const PaintData::Float2& value) override;
    void visit(float value) override;

private:
    struct Output;
    std::unique_ptr<Output> output_;
};

} // namespace Zdk
