#pragma once
// The shared handle of a data object. Members are addressed by name; every
// access is checked against the object's run-time type and every change is
// announced to the listeners of the owning DataContext. Two handles are equal
// when they share one storage: identity, never a comparison of data.

#include "paintdata/DataType.h"
#include "paintdata/Primitive.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zdk {

namespace PaintData {
class DataContentBase;
class DataObjectBase;
}

class DataContext;
class IDataVisitor;
class ObjectArrayConstIterator;
class ObjectStorage;
class Struct;

using UidMap = std::map<std::uint64_t, std::uint64_t>;

class Object
{
public:
    Object() = default;
    explicit Object(std::shared_ptr<ObjectStorage> storage) noexcept : m_storage(std::move(storage)) {}

    // Null without storage, or once the owning context is gone.
    bool isNull() const noexcept;
    bool isValid() const noexcept { return !isNull(); }

    DataContext* context() const;
    // Null when the object's class is not registered.
    const DataType* type() const;
    std::string typeName() const;
    // 0 for a null handle; never throws.
    std::uint64_t uid() const noexcept;
    PaintData::DataObjectBase* rawData() const noexcept;

    const DataMemberType* memberType(std::string_view name) const;
    const DataType::MemberMap& memberTypes() const;
    bool memberHasFlags(std::string_view name, std::uint32_t flags) const;
    void* memberAddress(const DataMemberType* member) const noexcept;

    // The object holding this one, null when there is none or it is gone.
    Object parent() const noexcept;
    // The parent's member that holds this object; empty when not held.
    std::string memberName() const;
    bool isAncestorOf(const Object& other) const noexcept;

    QVariant userProperty(const QString& name, const QVariant& defaultValue = {}) const;
    bool hasUserProperty(const QString& name) const;

    int indexOf(std::string_view name, const Object& child) const;
    int indexOf(std::string_view name, const Struct& child) const;
    int arraySize(std::string_view name) const;

    Primitive getPrimitive(std::string_view name) const;
    // Object members and weak references (resolved by uid).
    Object getObject(std::string_view name) const;
    // A negative index counts from the end.
    Object getObjectAt(std::string_view name, int index) const;
    Struct getStruct(std::string_view name) const;
    Struct getStructAt(std::string_view name, int index) const;
    std::vector<Struct> getStructArray(std::string_view name) const;
    std::pair<ObjectArrayConstIterator, ObjectArrayConstIterator> objectArray(std::string_view name) const;
    std::pair<ObjectArrayConstIterator, ObjectArrayConstIterator> objectArrayRange(std::string_view name, int first,
                                                                                   int last) const;

    // Depth-first walk, members in ascending byte order of their names.
    void accept(IDataVisitor& visitor) const;

    // Changes (a handle is a reference, so they are const like the queries):
    // all checks run before the first notification and the first change.
    void setPrimitive(std::string_view name, const Primitive& value) const;
    void setObject(std::string_view name, const Object& value) const;
    void setStruct(std::string_view name, const Struct& value) const;
    void insertObject(std::string_view name, std::size_t index, const Object& value) const;
    void appendObject(std::string_view name, const Object& value) const;
    void insertStruct(std::string_view name, std::size_t index, const Struct& value) const;
    void appendStruct(std::string_view name, const Struct& value) const;
    void removeAt(std::string_view name, std::size_t index) const;
    void clearArray(std::string_view name) const;
    Object takeLastObject(std::string_view name) const;
    Struct takeLastStruct(std::string_view name) const;
    void setStructArray(std::string_view name, const std::vector<Struct>& values) const;
    void reserveArray(std::string_view name, std::size_t count) const;
    void setUserProperty(const QString& name, const QVariant& value, bool notify = true) const;

    // Deep copies with fresh uids. Mode 1 also copies the user properties.
    Object clone(int mode = 0) const;
    Object clone(DataContext* target, int mode) const;
    Object clone(UidMap* uidMap, int mode) const;
    // A new context, owned by the caller, whose root is a copy keeping every uid.
    std::unique_ptr<DataContext> cloneToNewContext(int mode = 0) const;

    const std::shared_ptr<ObjectStorage>& storage() const noexcept { return m_storage; }

    friend bool operator==(const Object& a, const Object& b) noexcept { return a.m_storage == b.m_storage; }
    friend bool operator<(const Object& a, const Object& b) noexcept { return a.m_storage < b.m_storage; }

private:
    friend class DataContext;
    friend class Struct;

    ObjectStorage& checkedStorage() const;
    const DataMemberType& lookUpMember(std::string_view name) const;
    Object childHandle(PaintData::DataContentBase* child, const std::string& memberName) const;
    void removeElement(const DataMemberType& member, std::size_t index, bool notify) const;
    Object cloneInto(DataContext* target, UidMap* uidMap, int mode) const;

    std::shared_ptr<ObjectStorage> m_storage;
};

// Read-only iterator over an array-of-objects member; the size is taken when it is made.
class ObjectArrayConstIterator
{
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Object;
    using difference_type = std::ptrdiff_t;
    using pointer = const Object*;
    using reference = const Object&;

    ObjectArrayConstIterator() = default;
    ObjectArrayConstIterator(const Object& owner, std::string_view memberName, int index);

    const Object& operator*() const noexcept { return m_current; }
    const Object* operator->() const noexcept { return &m_current; }
    ObjectArrayConstIterator& operator++() { increment(); return *this; }
    ObjectArrayConstIterator& operator--() { decrement(); return *this; }
    void increment();
    void decrement();
    void advance(int n);
    int distanceTo(const ObjectArrayConstIterator& other) const noexcept { return other.m_index - m_index; }
    int index() const noexcept { return m_index; }

    friend bool operator==(const ObjectArrayConstIterator& a, const ObjectArrayConstIterator& b) noexcept
    {
        return a.m_owner == b.m_owner && a.m_memberName == b.m_memberName && a.m_index == b.m_index;
    }

private:
    void load();

    Object m_owner;
    std::string m_memberName;
    int m_index = 0;
    Object m_current;
    int m_size = 0;
};

// Registers the handle with Qt's meta-type system once per process, under
// "Zdk__Object" with the alias "Object".
int registerObjectMetaType();

} // namespace Zdk

template<>
struct std::hash<Zdk::Object>
{
    std::size_t operator()(const Zdk::Object& object) const noexcept
    {
        return std::hash<const void*>()(object.storage().get());
    }
};

QT_BEGIN_NAMESPACE
template<>
struct QMetaTypeId<Zdk::Object>
{
    enum { Defined = 1 };
    static int qt_metatype_id()
    {
        static QBasicAtomicInt metatypeId = Q_BASIC_ATOMIC_INITIALIZER(0);
        if (const int id = metatypeId.loadAcquire())
            return id;
        const int newId = qRegisterMetaType<Zdk::Object>("Zdk__Object", reinterpret_cast<Zdk::Object*>(quintptr(-1)));
        metatypeId.storeRelease(newId);
        return newId;
    }
};
QT_END_NAMESPACE
