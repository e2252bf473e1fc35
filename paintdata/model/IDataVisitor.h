#pragma once
// Walks a tree of data objects member by member without knowing its classes.
// Object::accept and Struct::accept drive the walk; the overloads of visit
// follow the alternatives of Primitive in reverse order.

#include "paintdata/DataValueTypes.h"

#include <cstdint>

namespace Zdk {

class Object;
class Primitive;
class Struct;
struct DataMemberType;

class IDataVisitor
{
public:
    virtual ~IDataVisitor() = default;

    // A false result skips the member's value; endMember still follows.
    virtual bool beginMember(const DataMemberType& member);
    virtual void endMember(const DataMemberType& member);
    // A false result skips the object's members; endObject still follows.
    virtual bool beginObject(const Object& object);
    virtual void endObject(const Object& object);
    virtual bool beginStruct(const Struct& value);
    virtual void endStruct(const Struct& value);

    virtual void visit(const PaintData::ByteArray& value);
    virtual void visit(const PaintData::DataWeakRefBase& value);
    virtual void visit(const PaintData::Matrix4& value);
    virtual void visit(const PaintData::Matrix3& value);
    virtual void visit(std::uint64_t value);
    virtual void visit(std::uint32_t value);
    virtual void visit(bool value);
    virtual void visit(const PaintData::EnumBase64& value);
    virtual void visit(const PaintData::EnumBase& value);
    virtual void visit(const PaintData::Int4& value);
    virtual void visit(const PaintData::Int3& value);
    virtual void visit(const PaintData::Int2& value);
    virtual void visit(std::int32_t value);
    virtual void visit(const PaintData::Float4& value);
    virtual void visit(const PaintData::Float3& value);
    virtual void visit(const PaintData::Float2& value);
    virtual void visit(float value);
};

// Hands a primitive to the one visit overload of its alternative; an empty
// primitive calls none.
void visitPrimitive(IDataVisitor& visitor, const Primitive& value);

} // namespace Zdk
