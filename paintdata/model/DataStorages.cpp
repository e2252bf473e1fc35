#include "paintdata/model/DataStorages.h"

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/model/BaseListener.h"
#include "paintdata/model/OwnedObjectWalk.h"

namespace Zdk {

using namespace PaintData;

namespace {

const DataType* registeredType(const DataContentBase* raw)
{
    const DataTypeRegistry* registry = DataTypeRegistry::instance();
    if (!raw || !registry)
        return nullptr;
    return registry->findType(raw->typeDescription()->name);
}

// Before a free object is deleted, every descendant that somebody still holds
// through a handle is taken out of it, so that the handle keeps a valid free
// object (or struct copy) instead of a dangling one.
class DescendantRescue
{
public:
    explicit DescendantRescue(DataContextPrivate& context) : m_context(context) {}

    void rescueIn(void* address, const TypeDescription* description)
    {
        if (!description)
            return;
        if (description->base)
            rescueIn(address, description->base);
        for (const FieldDescription& field : description->fields()) {
            void* member = static_cast<char*>(address) + field.offset;
            switch (field.kind) {
            case DataType_Pointer: {
                auto& pointer = *static_cast<ClonedPointerBase*>(member);
                if (DataContentBase* child = pointer.getBase()) {
                    if (!takeOut(child))
                        rescueIn(child, child->typeDescription());
                    else
                        (void)pointer.releaseBase();
                }
                break;
            }
            case DataType_PointerArray: {
                auto& array = *static_cast<DataPointerArrayBase*>(member);
                std::vector<std::size_t> rescued;
                for (std::size_t i = 0; i < array.size(); ++i) {
                    DataContentBase* child = array.baseAt(i);
                    if (takeOut(child))
                        rescued.push_back(i);
                    else
                        rescueIn(child, child->typeDescription());
                }
                for (auto it = rescued.rbegin(); it != rescued.rend(); ++it)
                    (void)array.releaseBase(*it).release();
                break;
            }
            case DataType_Struct:
                m_context.detachStruct(member);
                rescueIn(member, field.nested);
                break;
            case DataType_Array: {
                auto& array = *static_cast<DataArrayBase*>(member);
                const bool deep = holdsOwnedObjects(field.nested);
                for (std::size_t i = 0; i < array.size(); ++i) {
                    void* element = array.elementAt(i);
                    m_context.detachStruct(element);
                    if (deep)
                        rescueIn(element, field.nested);
                }
                break;
            }
            default:
                break;
            }
        }
    }

    // Dropped last, once every rescued child is out of the tree.
    std::vector<std::shared_ptr<ObjectStorage>> rescued;

private:
    bool takeOut(DataContentBase* child)
    {
        std::shared_ptr<ObjectStorage> handle = m_context.liveObject(child);
        if (!handle)
            return false;
        handle->clearParent();
        m_context.attachedObjects.erase(handle.get());
        rescued.push_back(std::move(handle));
        return true;
    }

    DataContextPrivate& m_context;
};

} // namespace

ObjectStorage::ObjectStorage(DataContextPrivate* context, DataObjectBase* raw)
    : context(context), raw(raw), type(registeredType(raw))
{
}

ObjectStorage::~ObjectStorage()
{
    if (context)
        context->forgetObject(this);
    if (hasParent || !raw)
        return;
    if (context) {
        DescendantRescue rescue(*context);
        rescue.rescueIn(raw, raw->typeDescription());
        context->unregisterUids(raw);
        delete raw;
        return; // the rescued handles go now, deleting what nobody else holds
    }
    delete raw;
}

void ObjectStorage::setParent(const std::shared_ptr<ObjectStorage>& newParent, std::string name)
{
    parent = newParent;
    hasParent = true;
    memberName = std::move(name);
}

void ObjectStorage::clearParent()
{
    parent.reset();
    hasParent = false;
    memberName.clear();
}

StructStorage::StructStorage(DataContextPrivate* context, DataContentBase* raw)
    : context(context), raw(raw), type(registeredType(raw))
{
}

StructStorage::~StructStorage()
{
    if (context)
        context->forgetStruct(this);
    if (!hasOwner)
        delete raw;
}

void StructStorage::setOwner(const std::shared_ptr<ObjectStorage>& newOwner, std::string name)
{
    owner = newOwner;
    hasOwner = true;
    memberName = std::move(name);
}

void StructStorage::clearOwner()
{
    owner.reset();
    hasOwner = false;
    memberName.clear();
}

std::shared_ptr<ObjectStorage> DataContextPrivate::liveObject(const void* raw) const
{
    const auto it = objectCache.find(raw);
    return it == objectCache.end() ? nullptr : it->second.weak.lock();
}

std::shared_ptr<StructStorage> DataContextPrivate::liveStruct(const void* raw) const
{
    const auto it = structCache.find(raw);
    return it == structCache.end() ? nullptr : it->second.weak.lock();
}

std::shared_ptr<ObjectStorage> DataContextPrivate::objectHandle(DataObjectBase* raw,
                                                                const std::shared_ptr<ObjectStorage>& holder,
                                                                const std::string& memberName)
{
    if (auto live = liveObject(raw))
        return live;
    auto storage = std::make_shared<ObjectStorage>(this, raw);
    if (holder)
        storage->setParent(holder, memberName);
    objectCache[raw] = {storage.get(), storage};
    return storage;
}

std::shared_ptr<StructStorage> DataContextPrivate::structHandle(DataContentBase* raw,
                                                                const std::shared_ptr<ObjectStorage>& holder,
                                                                const std::string& memberName)
{
    if (auto live = liveStruct(raw))
        return live;
    auto storage = std::make_shared<StructStorage>(this, raw);
    if (holder)
        storage->setOwner(holder, memberName);
    structCache[raw] = {storage.get(), storage};
    return storage;
}

std::shared_ptr<ObjectStorage> DataContextPrivate::freeObject(DataObjectBase* raw)
{
    auto storage = std::make_shared<ObjectStorage>(this, raw);
    objectCache[raw] = {storage.get(), storage};
    return storage;
}

std::shared_ptr<StructStorage> DataContextPrivate::freeStruct(DataContentBase* raw)
{
    auto storage = std::make_shared<StructStorage>(this, raw);
    structCache[raw] = {storage.get(), storage};
    return storage;
}

void DataContextPrivate::attachObject(const std::shared_ptr<ObjectStorage>& child,
                                      const std::shared_ptr<ObjectStorage>& parent, const std::string& memberName)
{
    attachedObjects[child.get()] = child;
    child->setParent(parent, memberName);
}

void DataContextPrivate::attachStruct(const std::shared_ptr<StructStorage>& value,
                                      const std::shared_ptr<ObjectStorage>& owner, const std::string& memberName)
{
    attachedStructs[value.get()] = value;
    value->setOwner(owner, memberName);
}

void DataContextPrivate::detachRemovedChild(DataObjectBase* raw)
{
    std::shared_ptr<ObjectStorage> handle = liveObject(raw);
    if (!handle) {
        handle = freeObject(raw);
    } else {
        handle->clearParent();
        attachedObjects.erase(handle.get());
    }
    handle.reset();
}

void DataContextPrivate::detachStruct(const void* raw)
{
    std::shared_ptr<StructStorage> handle = liveStruct(raw);
    if (!handle)
        return;
    DataContentBase* copy = handle->raw->clone();
    structCache.erase(raw);
    handle->raw = copy;
    handle->clearOwner();
    structCache[copy] = {handle.get(), handle};
    attachedStructs.erase(handle.get());
}

void DataContextPrivate::relocateStructs(const std::vector<std::pair<const void*, void*>>& moves)
{
    std::vector<std::pair<std::shared_ptr<StructStorage>, void*>> moved;
    for (const auto& [from, to] : moves) {
        if (from == to)
            continue;
        if (auto handle = liveStruct(from))
            moved.emplace_back(std::move(handle), to);
    }
    // Old and new addresses overlap: take every moved entry out before re-entering any.
    for (const auto& [handle, to] : moved)
        structCache.erase(handle->raw);
    for (const auto& [handle, to] : moved) {
        handle->raw = static_cast<DataContentBase*>(to);
        structCache[to] = {handle.get(), handle};
    }
}

void DataContextPrivate::moveStructStorage(const void* from, void* to)
{
    relocateStructs({{from, to}});
}

void DataContextPrivate::forgetObject(const ObjectStorage* storage)
{
    const auto it = objectCache.find(storage->raw);
    if (it != objectCache.end() && it->second.storage == storage)
        objectCache.erase(it);
}

void DataContextPrivate::forgetStruct(const StructStorage* storage)
{
    const auto it = structCache.find(storage->raw);
    if (it != structCache.end() && it->second.storage == storage)
        structCache.erase(it);
}

UidMap DataContextPrivate::registerUids(DataObjectBase* root, bool freshUids)
{
    UidMap renamed;
    forEachObjectInTree(*root, [&](DataObjectBase& object) {
        const std::uint64_t old = object.uid;
        if (freshUids)
            object.uid = uidIndex.allocateUid();
        uidIndex.registerObject(&object);
        if (old != 0)
            renamed[old] = object.uid;
    });
    return renamed;
}

void DataContextPrivate::unregisterUids(DataObjectBase* root)
{
    forEachObjectInTree(*root, [this](DataObjectBase& object) { uidIndex.unregisterObject(&object); });
}

void DataContextPrivate::changeUid(DataObjectBase* object, std::uint64_t uid)
{
    if (object->uid != 0)
        uidIndex.unregisterObject(object);
    object->uid = uid;
    uidIndex.registerObject(object);
}

void DataContextPrivate::deliver(const DataNotification& notification)
{
    if (notificationsBlocked)
        return;
    for (auto& channel : listeners) {
        // Listeners may add or remove listeners while being notified: a removed
        // one is not called afterwards, an added one waits for the next notification.
        const std::set<BaseListener*> snapshot = channel;
        for (BaseListener* listener : snapshot) {
            if (channel.contains(listener))
                listener->notify(notification);
        }
    }
}

} // namespace Zdk
