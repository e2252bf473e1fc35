#pragma once
// Turning an upgraded DynamicValue tree into data instances of the current
// schema. Every dictionary becomes an instance of its registered class, every
// entry is stored into the member of the same name, and every mismatch
// between tree and schema is refused with a "[TRANSLATION]" DataException.

#include "paintdata/DataType.h"
#include "paintdata/encoding/DynamicValue.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Zdk {

namespace PaintData {
class DataContentBase;
class DataObjectBase;
}

class DataTypeRegistry;
class UidIndex;

// Where the member loop stores what it translated: one loop serves objects and structs.
class IDataAdapter
{
public:
    virtual ~IDataAdapter() = default;
    virtual std::string typeName() const = 0;
    virtual bool isValid() const = 0;
    virtual const DataType::MemberMap& memberTypes() const = 0;
    virtual void reserveArray(const DataMemberType& member, std::size_t count) = 0;
    virtual void setStruct(const DataMemberType& member, const PaintData::DataContentBase& value) = 0;
    virtual void setObject(const DataMemberType& member, std::unique_ptr<PaintData::DataContentBase> object) = 0;
    virtual void setPrimitive(const DataMemberType& member, const Primitive& value) = 0;
    virtual void appendObject(const DataMemberType& member, std::unique_ptr<PaintData::DataContentBase> object) = 0;
    // Storage of a new default element at the end of an array of structs, which
    // the caller fills in place; null when the adapter keeps no such members.
    virtual void* appendStruct(const DataMemberType& member) = 0;
};

// Stores into the members of one instance in memory. For a struct only the
// primitive members are stored: nested objects are never reached through a struct.
class InstanceAdapter final : public IDataAdapter
{
public:
    InstanceAdapter(void* instance, const DataType& type) : m_base(static_cast<char*>(instance)), m_type(type) {}

    std::string typeName() const override { return m_type.name(); }
    bool isValid() const override { return m_base != nullptr; }
    const DataType::MemberMap& memberTypes() const override { return m_type.members(); }
    void reserveArray(const DataMemberType& member, std::size_t count) override;
    void setStruct(const DataMemberType& member, const PaintData::DataContentBase& value) override;
    void setObject(const DataMemberType& member, std::unique_ptr<PaintData::DataContentBase> object) override;
    void setPrimitive(const DataMemberType& member, const Primitive& value) override;
    void appendObject(const DataMemberType& member, std::unique_ptr<PaintData::DataContentBase> object) override;
    void* appendStruct(const DataMemberType& member) override;

private:
    char* storage(const DataMemberType& member) const { return m_base + member.offset(); }

    char* m_base;
    const DataType& m_type;
};

// A new instance of the dictionary's registered class holding its entries;
// null for an empty value.
std::unique_ptr<PaintData::DataContentBase> translateInstance(const DynamicValue& value, const DataTypeRegistry& registry);

// Stores the dictionary's entries into the adapter's value: each entry must
// name a member, and each member but "uid" must have an entry.
void translateMembers(const DynamicValue& dictionary, IDataAdapter& adapter, const DataTypeRegistry& registry);

// Enters every object of the tree that has a uid in the index, then gives the
// others fresh uids, so stored weak references keep designating their objects.
void assignMissingUids(PaintData::DataObjectBase& root, UidIndex& index);

} // namespace Zdk
