#pragma once
// The owner of one tree of data objects: root handle, the storages behind the
// handles, the uid index, two listener channels and the resource context used
// to resolve the data's relative resource urls.

#include "paintdata/Object.h"
#include "paintdata/model/DataNotification.h"
#include "paintdata/model/Struct.h"
#include "paintdata/model/UidIndex.h"

#include <memory>
#include <string_view>

namespace Zdk {

class ResourceContext;

class BaseListener;
class DataContextPrivate;

class DataContext
{
public:
    explicit DataContext(ResourceContext* resourceContext = nullptr);
    ~DataContext();
    DataContext(const DataContext&) = delete;
    DataContext& operator=(const DataContext&) = delete;

    ResourceContext* resourceContext() const;
    // Taken only when the context has none yet.
    void setResourceContext(ResourceContext* resourceContext);
    // While blocked, notifications are dropped, not queued.
    void setNotificationsBlocked(bool blocked);
    bool notificationsBlocked() const;

    // A new free object of a registered object class; null for other names.
    Object createObject(std::string_view typeName);
    Object createObject(std::string_view typeName, bool giveUids);
    // A new free struct of a registered struct class; null for other names.
    Struct createStruct(std::string_view typeName);

    // Lookups never create a handle: null when nobody holds one.
    Object findObject(const PaintData::DataObjectBase* raw) const;
    Object objectByUid(std::uint64_t uid) const;
    Struct findStruct(const void* raw) const;

    Object root() const;
    void setRoot(const Object& root);

    void addListener(BaseListener* listener);
    void removeListener(BaseListener* listener);
    bool hasListener(BaseListener* listener) const;

    void notify(const DataNotification& notification);
    void notifyChange(const Object& object, std::uint32_t changeType, std::string_view memberName);

    UidIndex& uidIndex();
    const UidIndex& uidIndex() const;

    // The state shared with the handles.
    DataContextPrivate* d() const { return m_d.get(); }

private:
    std::unique_ptr<DataContextPrivate> m_d;
};

} // namespace Zdk
