#pragma once
// The shared handle of a value struct, held inside an object or free. It
// reaches the struct's primitive members by name; nested objects are never
// reached through it.

#include "paintdata/DataType.h"
#include "paintdata/Primitive.h"

#include <memory>
#include <string>
#include <string_view>

namespace Zdk {

namespace PaintData {
class DataContentBase;
}

class DataContext;
class IDataVisitor;
class Object;
class StructStorage;

class Struct
{
public:
    Struct() = default;
    explicit Struct(std::shared_ptr<StructStorage> storage) noexcept : m_storage(std::move(storage)) {}

    bool isNull() const noexcept;
    bool isValid() const noexcept { return !isNull(); }

    DataContext* context() const;
    const DataType* type() const;
    std::string typeName() const;
    const DataMemberType* memberType(std::string_view name) const;
    const DataType::MemberMap& memberTypes() const;

    // The object holding the struct; null when free, gone, or for a null handle.
    Object owner() const noexcept;
    std::string memberName() const;
    PaintData::DataContentBase* rawData() const noexcept;
    void* memberAddress(const DataMemberType* member) const noexcept;

    Primitive getPrimitive(std::string_view name) const;
    void setPrimitive(std::string_view name, const Primitive& value) const;

    // A free copy in target, or in this handle's context when target is null.
    Struct clone(DataContext* target = nullptr) const;
    void accept(IDataVisitor& visitor) const;

    const std::shared_ptr<StructStorage>& storage() const noexcept { return m_storage; }

    friend bool operator==(const Struct& a, const Struct& b) noexcept { return a.m_storage == b.m_storage; }

private:
    StructStorage& checkedStorage() const;
    const DataMemberType& lookUpPrimitive(std::string_view name) const;

    std::shared_ptr<StructStorage> m_storage;
};

} // namespace Zdk
