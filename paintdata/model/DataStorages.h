#pragma once
// The shared states behind the handles and the context state they point at.
// Used by the handles and the context only.

#include "paintdata/model/DataContext.h"

#include <QVariantMap>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zdk {

class ObjectStorage
{
public:
    ObjectStorage(DataContextPrivate* context, PaintData::DataObjectBase* raw);
    ~ObjectStorage();
    ObjectStorage(const ObjectStorage&) = delete;
    ObjectStorage& operator=(const ObjectStorage&) = delete;

    void setParent(const std::shared_ptr<ObjectStorage>& parent, std::string memberName);
    void clearParent();

    DataContextPrivate* context = nullptr;
    PaintData::DataObjectBase* raw = nullptr;
    const DataType* type = nullptr;
    // Once set, the link stays set (even when the parent is gone) until cleared.
    std::weak_ptr<ObjectStorage> parent;
    bool hasParent = false;
    std::string memberName;
    QVariantMap userProperties;
};

class StructStorage
{
public:
    StructStorage(DataContextPrivate* context, PaintData::DataContentBase* raw);
    ~StructStorage();
    StructStorage(const StructStorage&) = delete;
    StructStorage& operator=(const StructStorage&) = delete;

    void setOwner(const std::shared_ptr<ObjectStorage>& owner, std::string memberName);
    void clearOwner();

    DataContextPrivate* context = nullptr;
    PaintData::DataContentBase* raw = nullptr;
    const DataType* type = nullptr;
    std::weak_ptr<ObjectStorage> owner;
    bool hasOwner = false;
    std::string memberName;
};

class DataContextPrivate
{
public:
    template<class Storage>
    struct CacheEntry
    {
        Storage* storage = nullptr;
        std::weak_ptr<Storage> weak;
    };

    explicit DataContextPrivate(DataContext* owner, ResourceContext* resourceContext)
        : owner(owner), resourceContext(resourceContext)
    {
    }

    // The live handle of a raw object or struct, or null.
    std::shared_ptr<ObjectStorage> liveObject(const void* raw) const;
    std::shared_ptr<StructStorage> liveStruct(const void* raw) const;
    // The live handle, or a new one held by holder's member.
    std::shared_ptr<ObjectStorage> objectHandle(PaintData::DataObjectBase* raw,
                                                const std::shared_ptr<ObjectStorage>& holder,
                                                const std::string& memberName);
    std::shared_ptr<StructStorage> structHandle(PaintData::DataContentBase* raw,
                                                const std::shared_ptr<ObjectStorage>& holder,
                                                const std::string& memberName);
    // A free storage entered in the cache.
    std::shared_ptr<ObjectStorage> freeObject(PaintData::DataObjectBase* raw);
    std::shared_ptr<StructStorage> freeStruct(PaintData::DataContentBase* raw);

    void attachObject(const std::shared_ptr<ObjectStorage>& child, const std::shared_ptr<ObjectStorage>& parent,
                      const std::string& memberName);
    void attachStruct(const std::shared_ptr<StructStorage>& value, const std::shared_ptr<ObjectStorage>& owner,
                      const std::string& memberName);
    // The raw child is already out of its parent: its handle becomes free and
    // owns it again; it is deleted here unless another handle holds it.
    void detachRemovedChild(PaintData::DataObjectBase* raw);
    // A live handle of the struct at raw gets a private heap copy and becomes free.
    void detachStruct(const void* raw);
    void relocateStructs(const std::vector<std::pair<const void*, void*>>& moves);
    void moveStructStorage(const void* from, void* to);
    void forgetObject(const ObjectStorage* storage);
    void forgetStruct(const StructStorage* storage);

    UidMap registerUids(PaintData::DataObjectBase* root, bool freshUids);
    void unregisterUids(PaintData::DataObjectBase* root);
    void changeUid(PaintData::DataObjectBase* object, std::uint64_t uid);

    void deliver(const DataNotification& notification);

    Object root;
    UidIndex uidIndex;
    std::map<const void*, CacheEntry<ObjectStorage>> objectCache;
    std::map<const void*, CacheEntry<StructStorage>> structCache;
    std::set<BaseListener*> listeners[2];
    DataContext* owner = nullptr;
    std::map<const ObjectStorage*, std::shared_ptr<ObjectStorage>> attachedObjects;
    std::map<const StructStorage*, std::shared_ptr<StructStorage>> attachedStructs;
    ResourceContext* resourceContext = nullptr;
    bool notificationsBlocked = false;
};

} // namespace Zdk
