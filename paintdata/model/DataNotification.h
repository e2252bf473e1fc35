#pragma once
// What every data listener receives: one notification per change, sent
// before and after every structural change and after every value change.

#include "paintdata/Object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <boost/variant2/variant.hpp>

namespace Zdk {

class DataContext;

// One flag per event.
enum DataChangeType : std::uint32_t
{
    MemberAboutToChange = 1,
    MemberChanged = 2,
    ElementAboutToBeInserted = 4,
    ElementInserted = 8,
    ElementsAboutToBeRemoved = 16,
    ElementsRemoved = 32,
    ContextDestroyed = 64,
    PrimitiveChanged = 128,
    StructPrimitiveChanged = 256,
    GroupBegin = 512,
    GroupEnd = 1024,
    UserPropertyChanged = 2048,
};

class DataChangeEvent
{
public:
    DataChangeEvent(Object object, std::uint32_t type, const DataMemberType* member)
        : m_object(std::move(object)), m_type(type), m_member(member)
    {
    }
    // The member is looked up by name in the object's type; none for an empty name or a null object.
    DataChangeEvent(Object object, std::uint32_t type, std::string_view memberName);

    const Object& object() const { return m_object; }
    std::uint32_t type() const { return m_type; }
    const DataMemberType* member() const { return m_member; }

private:
    Object m_object;
    std::uint32_t m_type = 0;
    const DataMemberType* m_member = nullptr;
};

struct UserPropertyChangeEvent
{
    Object object;
    std::string name;
};

struct ObjectInsertedEvent
{
    Object container;
    const DataMemberType* member = nullptr;
    std::uint64_t index = 0;
    Object inserted;
};

struct ObjectRemovedEvent
{
    Object container;
    const DataMemberType* member = nullptr;
    std::uint64_t index = 0;
    std::uint64_t uid = 0;
};

struct ChangeGroupBegin
{
    DataContext* context = nullptr;
};

struct ChangeGroupEnd
{
    DataContext* context = nullptr;
};

using DataNotification = boost::variant2::variant<DataChangeEvent, UserPropertyChangeEvent, ObjectInsertedEvent,
                                      ObjectRemovedEvent, ChangeGroupBegin, ChangeGroupEnd>;

// Brackets a run of changes for the listeners: ChangeGroupBegin now,
// ChangeGroupEnd when the scope ends.
class DataChangeGroup
{
public:
    explicit DataChangeGroup(DataContext* context);
    ~DataChangeGroup();
    DataChangeGroup(const DataChangeGroup&) = delete;
    DataChangeGroup& operator=(const DataChangeGroup&) = delete;

private:
    DataContext* m_context;
};

} // namespace Zdk
