#pragma once
// Reduces a data tree to one 64-bit number, so that callers can tell cheaply
// whether it changed in a way that matters to them; members they do not care
// about are left out by member-path patterns.

#include "paintdata/model/FilteredVisitor.h"
#include "paintdata/model/HashFolder.h"

#include <cstdint>

namespace Zdk {

class HashVisitor : public FilteredVisitor
{
public:
    explicit HashVisitor(const QStringList& patterns = {}, int syntax = 0);

    std::uint64_t hash() const { return m_folder.hash(); }

protected:
    bool enterMember(const DataMemberType& member) override;
    bool enterObject(const Object& object) override;

    void visitValue(const PaintData::ByteArray& value) override;
    void visitValue(const PaintData::DataWeakRefBase& value) override;
    void visitValue(const PaintData::Matrix4& value) override;
    void visitValue(const PaintData::Matrix3& value) override;
    void visitValue(std::uint64_t value) override;
    void visitValue(std::uint32_t value) override;
    void visitValue(bool value) override;
    void visitValue(const PaintData::EnumBase64& value) override;
    void visitValue(const PaintData::EnumBase& value) override;
    void visitValue(const PaintData::Int4& value) override;
    void visitValue(const PaintData::Int3& value) override;
    void visitValue(const PaintData::Int2& value) override;
    void visitValue(std::int32_t value) override;
    void visitValue(const PaintData::Float4& value) override;
    void visitValue(const PaintData::Float3& value) override;
    void visitValue(const PaintData::Float2& value) override;
    void visitValue(float value) override;

private:
    HashFolder m_folder;
};

// Folds what walking the object with a HashVisitor folds, reading the
// instances directly. Throws DataException "Null object access" for a null object.
std::uint64_t hashObject(const Object& object, const QStringList& patterns = {}, int syntax = 0);

} // namespace Zdk
