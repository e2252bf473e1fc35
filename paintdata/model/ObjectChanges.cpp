// The changing operations of the Object handle. Every one runs all its checks
// before its first notification and its first change, so a failed call leaves
// data, handles and listeners untouched.

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/Object.h"
#include "paintdata/model/DataStorages.h"
#include "paintdata/model/Struct.h"

namespace Zdk {

using namespace PaintData;

namespace {

void notifyChange(const Object& object, std::uint32_t type, const DataMemberType& member)
{
    object.context()->notify(DataChangeEvent(object, type, &member));
}

std::vector<const void*> elementAddresses(const DataArrayBase& array)
{
    std::vector<const void*> addresses(array.size());
    for (std::size_t i = 0; i < addresses.size(); ++i)
        addresses[i] = array.elementAt(i);
    return addresses;
}

bool fromOtherContext(const std::shared_ptr<ObjectStorage>& self, const ObjectStorage* value)
{
    return value && value->context && value->context != self->context;
}

bool fromOtherContext(const std::shared_ptr<ObjectStorage>& self, const StructStorage* value)
{
    return value && value->context && value->context != self->context;
}

// A Struct is stored only while it is free: of this context or of none, not
// null, and held by no data yet.
void checkFreeStruct(const std::shared_ptr<ObjectStorage>& self, const Struct& value)
{
    if (value.isValid() && fromOtherContext(self, value.storage().get()))
        throw DataException("Cannot insert an Object/Struct from another DataContext");
    if (value.isNull())
        throw DataException("Cannot set a null Struct");
    if (value.storage()->hasOwner)
        throw DataException("The given object is already in data");
}

void checkStructMember(const DataMemberType& member, MemberClass memberClass, const char* wrongClassMessage,
                       const StructStorage& value)
{
    if (member.memberClass != memberClass)
        throw DataException(wrongClassMessage);
    if (!value.type || value.type->name() != member.typeName)
        throw DataException("Invalid Struct type");
}

} // namespace

void Object::setPrimitive(std::string_view name, const Primitive& value) const
{
    const DataMemberType& member = lookUpMember(name);
    bool changed = false;
    if (name == "uid") {
        if (value.type() != DataType_UInt64)
            throw DataException("DataPrimitive: type mismatch");
        const std::uint64_t uid = value.asInteger64();
        if (uid != m_storage->raw->uid) {
            m_storage->context->changeUid(m_storage->raw, uid);
            changed = true;
        }
    } else {
        if (member.memberClass != MemberClass::Primitive)
            throw DataException("The member is not a Primitive");
        if (value.type() != member.kind())
            throw DataException("Invalid Primitive type affectation");
        changed = value.storeInto(memberAddress(&member));
    }
    if (changed)
        notifyChange(*this, PrimitiveChanged, member);
}

void Object::setObject(std::string_view name, const Object& value) const
{
    checkedStorage();
    if (fromOtherContext(m_storage, value.m_storage.get()))
        throw DataException("Cannot insert an Object/Struct from another DataContext");
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass == MemberClass::Primitive && member.kind() == DataType_WeakRef) {
        const Primitive reference(DataWeakRefBase{value.uid()});
        if (reference.storeInto(memberAddress(&member)))
            notifyChange(*this, PrimitiveChanged, member);
        return;
    }
    if (member.memberClass != MemberClass::Object)
        throw DataException("Member is not an Object nor a WeakRef");
    const bool storing = value.isValid();
    if (storing) {
        if (value.m_storage->hasParent)
            throw DataException("The given object is already in data");
        if (!value.m_storage->type)
            throw DataException("Unknown object type");
        if (!value.m_storage->type->inherits(member.typeName))
            throw DataException("Object doesn't inherit from the right type");
        if (value.isAncestorOf(*this))
            throw DataException("Object is an ancestor of container object");
    }

    notifyChange(*this, MemberAboutToChange, member);
    auto& pointer = *static_cast<ClonedPointerBase*>(memberAddress(&member));
    if (DataContentBase* old = pointer.releaseBase())
        m_storage->context->detachRemovedChild(static_cast<DataObjectBase*>(old));
    if (storing) {
        pointer.resetBase(value.m_storage->raw);
        m_storage->context->attachObject(value.m_storage, m_storage, member.name);
    }
    notifyChange(*this, MemberChanged, member);
}

void Object::insertObject(std::string_view name, std::size_t index, const Object& value) const
{
    checkedStorage();
    if (value.m_storage && value.m_storage->context) {
        if (value.m_storage->context != m_storage->context)
            throw DataException("Cannot insert an Object/Struct from another DataContext");
        if (value.m_storage->hasParent)
            throw DataException("The given object is already in data");
    }
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass != MemberClass::ObjectArray)
        throw DataException("Member is not an array of Object");
    if (value.isNull())
        throw DataException("Null object access");
    if (!value.m_storage->type)
        throw DataException("Unknown object type");
    if (!value.m_storage->type->inherits(member.typeName))
        throw DataException("Object doesn't inherit from the right type");
    if (value.isAncestorOf(*this))
        throw DataException("Object is an ancestor of container object");
    auto& array = *static_cast<DataPointerArrayBase*>(memberAddress(&member));
    if (index > array.size())
        throw DataException("Out of bounds into array");

    notifyChange(*this, ElementAboutToBeInserted, member);
    array.insertBase(index, value.m_storage->raw);
    m_storage->context->attachObject(value.m_storage, m_storage, member.name);
    context()->notify(ObjectInsertedEvent{*this, &member, index, value});
    notifyChange(*this, ElementInserted, member);
}

void Object::appendObject(std::string_view name, const Object& value) const
{
    insertObject(name, static_cast<std::size_t>(arraySize(name)), value);
}

void Object::insertStruct(std::string_view name, std::size_t index, const Struct& value) const
{
    checkedStorage();
    checkFreeStruct(m_storage, value);
    StructStorage* valueStorage = value.storage().get();
    const DataMemberType& member = lookUpMember(name);
    checkStructMember(member, MemberClass::StructArray, "Member is not an array of Struct", *valueStorage);
    auto& array = *static_cast<DataArrayBase*>(memberAddress(&member));
    const std::size_t count = array.size();
    if (index > count)
        throw DataException("Out of bounds into array");

    notifyChange(*this, ElementAboutToBeInserted, member);
    const std::vector<const void*> before = elementAddresses(array);
    DataContentBase* freeValue = valueStorage->raw;
    if (index == count)
        array.pushBack(freeValue);
    else
        array.insert(array.positionAt(index), freeValue);
    // Existing handles follow their values, the inserted handle its new element.
    std::vector<std::pair<const void*, void*>> moves;
    moves.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i)
        moves.emplace_back(before[i], array.elementAt(i < index ? i : i + 1));
    moves.emplace_back(freeValue, array.elementAt(index));
    m_storage->context->relocateStructs(moves);
    m_storage->context->attachStruct(value.storage(), m_storage, member.name);
    delete freeValue;
    notifyChange(*this, ElementInserted, member);
}

void Object::appendStruct(std::string_view name, const Struct& value) const
{
    insertStruct(name, static_cast<std::size_t>(arraySize(name)), value);
}

void Object::setStruct(std::string_view name, const Struct& value) const
{
    checkedStorage();
    checkFreeStruct(m_storage, value);
    StructStorage* valueStorage = value.storage().get();
    const DataMemberType& member = lookUpMember(name);
    checkStructMember(member, MemberClass::Struct, "Member is not a Struct", *valueStorage);

    notifyChange(*this, MemberAboutToChange, member);
    auto* target = static_cast<DataContentBase*>(memberAddress(&member));
    m_storage->context->detachStruct(target);
    DataContentBase* freeValue = valueStorage->raw;
    target->copyFrom(*freeValue);
    m_storage->context->moveStructStorage(freeValue, target);
    m_storage->context->attachStruct(value.storage(), m_storage, member.name);
    delete freeValue;
    notifyChange(*this, MemberChanged, member);
}

void Object::removeAt(std::string_view name, std::size_t index) const
{
    removeElement(lookUpMember(name), index, true);
}

void Object::removeElement(const DataMemberType& member, std::size_t index, bool notify) const
{
    // The bounds are checked before anyone hears of the removal, so a refused
    // call sends nothing.
    if (member.memberClass == MemberClass::StructArray) {
        auto& array = *static_cast<DataArrayBase*>(memberAddress(&member));
        if (index >= array.size())
            throw DataException("Out of bounds removal");
        if (notify)
            notifyChange(*this, ElementsAboutToBeRemoved, member);
        const std::vector<const void*> before = elementAddresses(array);
        m_storage->context->detachStruct(before[index]);
        array.erase(array.positionAt(index));
        std::vector<std::pair<const void*, void*>> moves;
        for (std::size_t i = index + 1; i < before.size(); ++i)
            moves.emplace_back(before[i], array.elementAt(i - 1));
        m_storage->context->relocateStructs(moves);
        if (notify)
            notifyChange(*this, ElementsRemoved, member);
        return;
    }
    if (member.memberClass == MemberClass::ObjectArray) {
        auto& array = *static_cast<DataPointerArrayBase*>(memberAddress(&member));
        if (index >= array.size())
            throw DataException("Out of bounds removal");
        if (notify)
            notifyChange(*this, ElementsAboutToBeRemoved, member);
        auto* removed = static_cast<DataObjectBase*>(array.releaseBase(index).release());
        const std::uint64_t uid = removed->uid;
        m_storage->context->detachRemovedChild(removed);
        context()->notify(ObjectRemovedEvent{*this, &member, index, uid});
        if (notify)
            notifyChange(*this, ElementsRemoved, member);
        return;
    }
    throw DataException("Member is not an array of object");
}

void Object::clearArray(std::string_view name) const
{
    const int count = arraySize(name);
    if (count == 0)
        return;
    const DataMemberType& member = lookUpMember(name);
    notifyChange(*this, ElementsAboutToBeRemoved, member);
    for (int i = count - 1; i >= 0; --i)
        removeElement(member, static_cast<std::size_t>(i), false);
    notifyChange(*this, ElementsRemoved, member);
}

Object Object::takeLastObject(std::string_view name) const
{
    const int count = arraySize(name);
    Object last = getObjectAt(name, count - 1);
    removeAt(name, static_cast<std::size_t>(count - 1));
    return last;
}

Struct Object::takeLastStruct(std::string_view name) const
{
    const int count = arraySize(name);
    Struct last = getStructAt(name, count - 1);
    removeAt(name, static_cast<std::size_t>(count - 1));
    return last;
}

void Object::setStructArray(std::string_view name, const std::vector<Struct>& values) const
{
    DataChangeGroup group(context());
    if (arraySize(name) > 0)
        clearArray(name);
    for (const Struct& value : values)
        insertStruct(name, static_cast<std::size_t>(arraySize(name)), value);
}

void Object::reserveArray(std::string_view name, std::size_t count) const
{
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass == MemberClass::StructArray) {
        auto& array = *static_cast<DataArrayBase*>(memberAddress(&member));
        const std::vector<const void*> before = elementAddresses(array);
        array.reserve(count);
        std::vector<std::pair<const void*, void*>> moves;
        for (std::size_t i = 0; i < before.size(); ++i)
            moves.emplace_back(before[i], array.elementAt(i));
        m_storage->context->relocateStructs(moves);
        return;
    }
    if (member.memberClass == MemberClass::ObjectArray) {
        static_cast<DataPointerArrayBase*>(memberAddress(&member))->reserve(count);
        return;
    }
    throw DataException("Member is not an array of object");
}

void Object::setUserProperty(const QString& name, const QVariant& value, bool notify) const
{
    ObjectStorage& storage = checkedStorage();
    const auto it = storage.userProperties.constFind(name);
    if (it != storage.userProperties.constEnd() && it.value() == value)
        return;
    storage.userProperties.insert(name, value);
    if (notify)
        context()->notify(UserPropertyChangeEvent{*this, name.toStdString()});
}

} // namespace Zdk
