#include "paintdata/model/Struct.h"

#include "paintdata/DataContentBase.h"
#include "paintdata/DataException.h"
#include "paintdata/model/DataStorages.h"
#include "paintdata/model/IDataVisitor.h"

namespace Zdk {

using namespace PaintData;

bool Struct::isNull() const noexcept
{
    return !m_storage || !m_storage->context;
}

StructStorage& Struct::checkedStorage() const
{
    if (isNull())
        throw DataException("Null struct access");
    return *m_storage;
}

const DataMemberType& Struct::lookUpPrimitive(std::string_view name) const
{
    const StructStorage& storage = checkedStorage();
    const DataMemberType* member = storage.type ? storage.type->memberType(name) : nullptr;
    if (!member)
        throw DataException("The member doesn't exist");
    if (member->memberClass != MemberClass::Primitive)
        throw DataException("The member is not a Primitive");
    return *member;
}

DataContext* Struct::context() const
{
    return checkedStorage().context->owner;
}

const DataType* Struct::type() const
{
    return checkedStorage().type;
}

std::string Struct::typeName() const
{
    const StructStorage& storage = checkedStorage();
    return storage.type ? storage.type->name() : std::string();
}

const DataMemberType* Struct::memberType(std::string_view name) const
{
    const StructStorage& storage = checkedStorage();
    return storage.type ? storage.type->memberType(name) : nullptr;
}

const DataType::MemberMap& Struct::memberTypes() const
{
    static const DataType::MemberMap none;
    const StructStorage& storage = checkedStorage();
    return storage.type ? storage.type->members() : none;
}

Object Struct::owner() const noexcept
{
    if (isNull())
        return {};
    Object holder(m_storage->owner.lock());
    return holder.isNull() ? Object() : holder;
}

std::string Struct::memberName() const
{
    return isNull() ? std::string() : m_storage->memberName;
}

DataContentBase* Struct::rawData() const noexcept
{
    return m_storage ? m_storage->raw : nullptr;
}

void* Struct::memberAddress(const DataMemberType* member) const noexcept
{
    if (!member || !m_storage || !m_storage->raw)
        return nullptr;
    return reinterpret_cast<char*>(m_storage->raw) + member->offset();
}

Primitive Struct::getPrimitive(std::string_view name) const
{
    const DataMemberType& member = lookUpPrimitive(name);
    return Primitive::fromRaw(member.kind(), memberAddress(&member));
}

void Struct::setPrimitive(std::string_view name, const Primitive& value) const
{
    const DataMemberType& member = lookUpPrimitive(name);
    if (value.type() != member.kind())
        throw DataException("Invalid Primitive type affectation");
    if (!value.storeInto(memberAddress(&member)))
        return;
    // The listeners hear of it through the owner's member that holds the struct.
    const Object holder = owner();
    if (holder.isValid())
        holder.context()->notifyChange(holder, StructPrimitiveChanged, m_storage->memberName);
}

Struct Struct::clone(DataContext* target) const
{
    if (isNull() || !m_storage->raw)
        return {};
    DataContextPrivate& destination = target ? *target->d() : *m_storage->context;
    return Struct(destination.freeStruct(m_storage->raw->clone()));
}

void Struct::accept(IDataVisitor& visitor) const
{
    if (visitor.beginStruct(*this) && isValid() && m_storage->type) {
        for (const auto& [name, member] : m_storage->type->members()) {
            if (visitor.beginMember(member) && member.memberClass == MemberClass::Primitive)
                visitPrimitive(visitor, Primitive::fromRaw(member.kind(), memberAddress(&member)));
            visitor.endMember(member);
        }
    }
    visitor.endStruct(*this);
}

} // namespace Zdk
