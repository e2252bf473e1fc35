#include "paintdata/Object.h"

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/model/DataStorages.h"
#include "paintdata/model/IDataVisitor.h"
#include "paintdata/model/Struct.h"

#include <stdexcept>

namespace Zdk {

using namespace PaintData;

int registerObjectMetaType()
{
    static const int id = [] {
        const int objectId = qMetaTypeId<Object>();
        qRegisterMetaType<Object>("Object");
        return objectId;
    }();
    return id;
}

bool Object::isNull() const noexcept
{
    return !m_storage || !m_storage->context;
}

ObjectStorage& Object::checkedStorage() const
{
    if (isNull())
        throw DataException("Null object access");
    return *m_storage;
}

const DataMemberType& Object::lookUpMember(std::string_view name) const
{
    const ObjectStorage& storage = checkedStorage();
    const DataMemberType* member = storage.type ? storage.type->memberType(name) : nullptr;
    if (!member) {
        throw DataException("The member '" + std::string(name) + "' in '"
                            + (storage.type ? storage.type->name() : std::string()) + "' doesn't exist");
    }
    return *member;
}

Object Object::childHandle(DataContentBase* child, const std::string& memberName) const
{
    if (!child)
        return {};
    return Object(m_storage->context->objectHandle(static_cast<DataObjectBase*>(child), m_storage, memberName));
}

DataContext* Object::context() const
{
    return checkedStorage().context->owner;
}

const DataType* Object::type() const
{
    return checkedStorage().type;
}

std::string Object::typeName() const
{
    const ObjectStorage& storage = checkedStorage();
    return storage.type ? storage.type->name() : std::string();
}

std::uint64_t Object::uid() const noexcept
{
    return isNull() || !m_storage->raw ? 0 : m_storage->raw->uid;
}

DataObjectBase* Object::rawData() const noexcept
{
    return m_storage ? m_storage->raw : nullptr;
}

const DataMemberType* Object::memberType(std::string_view name) const
{
    const ObjectStorage& storage = checkedStorage();
    return storage.type ? storage.type->memberType(name) : nullptr;
}

const DataType::MemberMap& Object::memberTypes() const
{
    static const DataType::MemberMap none;
    const ObjectStorage& storage = checkedStorage();
    return storage.type ? storage.type->members() : none;
}

bool Object::memberHasFlags(std::string_view name, std::uint32_t flags) const
{
    return lookUpMember(name).hasFlags(flags);
}

void* Object::memberAddress(const DataMemberType* member) const noexcept
{
    if (!member || !m_storage || !m_storage->raw)
        return nullptr;
    return reinterpret_cast<char*>(m_storage->raw) + member->offset();
}

Object Object::parent() const noexcept
{
    if (!m_storage)
        return {};
    Object holder(m_storage->parent.lock());
    return holder.isNull() ? Object() : holder;
}

std::string Object::memberName() const
{
    return isNull() ? std::string() : m_storage->memberName;
}

bool Object::isAncestorOf(const Object& other) const noexcept
{
    if (!m_storage)
        return false; // an empty handle holds nothing
    for (Object current = other;; current = current.parent()) {
        if (current.m_storage == m_storage)
            return true;
        if (current.isNull())
            return false;
    }
}

QVariant Object::userProperty(const QString& name, const QVariant& defaultValue) const
{
    return checkedStorage().userProperties.value(name, defaultValue);
}

bool Object::hasUserProperty(const QString& name) const
{
    return checkedStorage().userProperties.contains(name);
}

int Object::indexOf(std::string_view name, const Object& child) const
{
    if (!m_storage || !child.m_storage || child.m_storage->parent.lock() != m_storage)
        return -1;
    const int count = arraySize(name);
    for (int i = 0; i < count; ++i) {
        if (getObjectAt(name, i) == child)
            return i;
    }
    return -1;
}

int Object::indexOf(std::string_view name, const Struct& child) const
{
    if (!m_storage || !child.storage() || child.storage()->owner.lock() != m_storage)
        return -1;
    const int count = arraySize(name);
    for (int i = 0; i < count; ++i) {
        if (getStructAt(name, i) == child)
            return i;
    }
    return -1;
}

int Object::arraySize(std::string_view name) const
{
    const DataMemberType& member = lookUpMember(name);
    void* address = memberAddress(&member);
    switch (member.memberClass) {
    case MemberClass::ObjectArray: return static_cast<int>(static_cast<DataPointerArrayBase*>(address)->size());
    case MemberClass::StructArray: return static_cast<int>(static_cast<DataArrayBase*>(address)->size());
    default: throw DataException("Member is not an Array");
    }
}

Primitive Object::getPrimitive(std::string_view name) const
{
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass != MemberClass::Primitive)
        throw DataException("The member is not a Primitive");
    return Primitive::fromRaw(member.kind(), memberAddress(&member));
}

Object Object::getObject(std::string_view name) const
{
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass == MemberClass::Primitive && member.kind() == DataType_WeakRef) {
        const auto* reference = static_cast<const DataWeakRefBase*>(memberAddress(&member));
        return m_storage->context->owner->objectByUid(reference->uid);
    }
    if (member.memberClass == MemberClass::Object)
        return childHandle(static_cast<ClonedPointerBase*>(memberAddress(&member))->getBase(), member.name);
    throw DataException("Member is not an Object nor a WeakRef");
}

namespace {

std::size_t normalizedIndex(int index, std::size_t count)
{
    const long long signedCount = static_cast<long long>(count);
    long long position = index;
    if (position < 0)
        position += signedCount;
    if (position < 0 || position >= signedCount)
        throw DataException("Out of bounds into array");
    return static_cast<std::size_t>(position);
}

} // namespace

Object Object::getObjectAt(std::string_view name, int index) const
{
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass != MemberClass::ObjectArray)
        throw DataException("Member is not an array of Object");
    auto& array = *static_cast<DataPointerArrayBase*>(memberAddress(&member));
    return childHandle(array.baseAt(normalizedIndex(index, array.size())), member.name);
}

Struct Object::getStruct(std::string_view name) const
{
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass != MemberClass::Struct)
        throw DataException("Member is not a Struct");
    auto* value = static_cast<DataContentBase*>(memberAddress(&member));
    return Struct(m_storage->context->structHandle(value, m_storage, member.name));
}

Struct Object::getStructAt(std::string_view name, int index) const
{
    const DataMemberType& member = lookUpMember(name);
    if (member.memberClass != MemberClass::StructArray)
        throw DataException("Member is not an array of Struct");
    auto& array = *static_cast<DataArrayBase*>(memberAddress(&member));
    auto* value = static_cast<DataContentBase*>(array.elementAt(normalizedIndex(index, array.size())));
    return Struct(m_storage->context->structHandle(value, m_storage, member.name));
}

std::vector<Struct> Object::getStructArray(std::string_view name) const
{
    const int count = arraySize(name);
    std::vector<Struct> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values.push_back(getStructAt(name, i));
    return values;
}

std::pair<ObjectArrayConstIterator, ObjectArrayConstIterator> Object::objectArray(std::string_view name) const
{
    return objectArrayRange(name, 0, arraySize(name));
}

std::pair<ObjectArrayConstIterator, ObjectArrayConstIterator> Object::objectArrayRange(std::string_view name, int first,
                                                                                       int last) const
{
    return {ObjectArrayConstIterator(*this, name, first), ObjectArrayConstIterator(*this, name, last)};
}

void Object::accept(IDataVisitor& visitor) const
{
    if (visitor.beginObject(*this) && isValid() && m_storage->type) {
        for (const auto& [name, member] : m_storage->type->members()) {
            if (visitor.beginMember(member)) {
                switch (member.memberClass) {
                case MemberClass::Primitive:
                    visitPrimitive(visitor, getPrimitive(name));
                    break;
                case MemberClass::Object:
                    getObject(name).accept(visitor);
                    break;
                case MemberClass::Struct:
                    getStruct(name).accept(visitor);
                    break;
                case MemberClass::ObjectArray: {
                    const int count = arraySize(name);
                    for (int i = 0; i < count; ++i)
                        getObjectAt(name, i).accept(visitor);
                    break;
                }
                case MemberClass::StructArray: {
                    const int count = arraySize(name);
                    for (int i = 0; i < count; ++i)
                        getStructAt(name, i).accept(visitor);
                    break;
                }
                default:
                    break;
                }
            }
            visitor.endMember(member);
        }
    }
    visitor.endObject(*this);
}

ObjectArrayConstIterator::ObjectArrayConstIterator(const Object& owner, std::string_view memberName, int index)
    : m_owner(owner), m_memberName(memberName), m_index(index)
{
    if (m_owner.isValid() && m_owner.memberType(m_memberName)) {
        m_size = m_owner.arraySize(m_memberName);
        load();
    }
}

void ObjectArrayConstIterator::load()
{
    if (m_owner.isNull() || m_index < 0 || m_index >= m_size)
        m_current = Object();
    else
        m_current = m_owner.getObjectAt(m_memberName, m_index);
}

void ObjectArrayConstIterator::increment()
{
    if (m_index >= m_size)
        throw std::out_of_range("ObjectArrayConstIterator::increment()");
    ++m_index;
    load();
}

void ObjectArrayConstIterator::decrement()
{
    if (m_index < 0)
        throw std::out_of_range("ObjectArrayConstIterator::decrement()");
    --m_index;
    load();
}

void ObjectArrayConstIterator::advance(int n)
{
    m_index += n;
    load();
}

} // namespace Zdk
