#pragma once
// Receivers of data notifications. A listener registers itself with its
// context on construction and unregisters itself when destroyed.

#include "paintdata/model/DataNotification.h"

#include <cstdint>

namespace Zdk {

class BaseListener
{
public:
    // Channel 0 is served before channel 1.
    explicit BaseListener(DataContext* context = nullptr, int channel = 0);
    virtual ~BaseListener();
    BaseListener(const BaseListener&) = delete;
    BaseListener& operator=(const BaseListener&) = delete;

    virtual void notify(const DataNotification& notification) = 0;

    DataContext* context() const { return m_context; }
    int channel() const { return m_channel; }

private:
    friend class DataContext;

    DataContext* m_context = nullptr;
    int m_channel = 0;
};

// Flattens every notification into (change type, object, member); insertions
// and removals of objects are not forwarded.
class LegacyDataListener : public BaseListener
{
public:
    using BaseListener::BaseListener;
    void notify(const DataNotification& notification) final;

protected:
    virtual void handle(std::uint32_t changeType, const Object& object, const DataMemberType* member) = 0;
};

// One handler per kind of notification, each doing nothing by default.
class DispatchDataListener : public BaseListener
{
public:
    using BaseListener::BaseListener;
    void notify(const DataNotification& notification) final;

protected:
    virtual void onChangeGroupEnd(const ChangeGroupEnd&) {}
    virtual void onChangeGroupBegin(const ChangeGroupBegin&) {}
    virtual void onObjectRemoved(const ObjectRemovedEvent&) {}
    virtual void onObjectInserted(const ObjectInsertedEvent&) {}
    virtual void onUserPropertyChange(const UserPropertyChangeEvent&) {}
    virtual void onDataChange(const DataChangeEvent&) {}
};

} // namespace Zdk
