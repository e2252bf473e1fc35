#include "paintdata/model/DataContext.h"

#include "paintdata/DataObjectBase.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/model/BaseListener.h"
#include "paintdata/model/DataStorages.h"

namespace Zdk {

using namespace PaintData;

namespace {

const DataTypeRegistry::Entry* registeredEntry(std::string_view typeName, MemberClass category)
{
    const DataTypeRegistry* registry = DataTypeRegistry::instance();
    if (!registry)
        return nullptr;
    const DataTypeRegistry::Entry* entry = registry->findEntry(std::string(typeName));
    if (!entry || !entry->type || !entry->factory || entry->type->memberClass() != category)
        return nullptr;
    return entry;
}

} // namespace

DataContext::DataContext(ResourceContext* resourceContext)
    : m_d(std::make_unique<DataContextPrivate>(this, resourceContext))
{
}

DataContext::~DataContext()
{
    notify(DataChangeEvent(Object(), ContextDestroyed, static_cast<const DataMemberType*>(nullptr)));
    for (auto& [raw, entry] : m_d->objectCache) {
        if (auto storage = entry.weak.lock())
            storage->context = nullptr;
    }
    for (auto& [raw, entry] : m_d->structCache) {
        if (auto storage = entry.weak.lock())
            storage->context = nullptr;
    }
    for (auto& channel : m_d->listeners) {
        for (BaseListener* listener : channel)
            listener->m_context = nullptr;
    }
    // The root goes first and takes its tree with it; the attached handles
    // have parents and delete nothing.
    m_d->root = Object();
    m_d->attachedStructs.clear();
    m_d->attachedObjects.clear();
    m_d.reset();
}

ResourceContext* DataContext::resourceContext() const
{
    return m_d->resourceContext;
}

void DataContext::setResourceContext(ResourceContext* resourceContext)
{
    if (!m_d->resourceContext)
        m_d->resourceContext = resourceContext;
}

void DataContext::setNotificationsBlocked(bool blocked)
{
    m_d->notificationsBlocked = blocked;
}

bool DataContext::notificationsBlocked() const
{
    return m_d->notificationsBlocked;
}

Object DataContext::createObject(std::string_view typeName)
{
    return createObject(typeName, true);
}

Object DataContext::createObject(std::string_view typeName, bool giveUids)
{
    const DataTypeRegistry::Entry* entry = registeredEntry(typeName, MemberClass::Object);
    if (!entry)
        return {};
    std::unique_ptr<DataContentBase> instance = entry->factory->create();
    auto* raw = static_cast<DataObjectBase*>(instance.get());
    if (giveUids)
        m_d->registerUids(raw, true);
    instance.release();
    return Object(m_d->freeObject(raw));
}

Struct DataContext::createStruct(std::string_view typeName)
{
    const DataTypeRegistry::Entry* entry = registeredEntry(typeName, MemberClass::Struct);
    if (!entry)
        return {};
    return Struct(m_d->freeStruct(entry->factory->create().release()));
}

Object DataContext::findObject(const DataObjectBase* raw) const
{
    return Object(m_d->liveObject(raw));
}

Object DataContext::objectByUid(std::uint64_t uid) const
{
    if (uid == 0)
        return {};
    const DataObjectBase* raw = m_d->uidIndex.findObject(uid);
    return raw ? findObject(raw) : Object();
}

Struct DataContext::findStruct(const void* raw) const
{
    return Struct(m_d->liveStruct(raw));
}

Object DataContext::root() const
{
    return m_d->root;
}

void DataContext::setRoot(const Object& root)
{
    m_d->root = root;
}

void DataContext::addListener(BaseListener* listener)
{
    m_d->listeners[listener->channel() == 0 ? 0 : 1].insert(listener);
    listener->m_context = this;
}

void DataContext::removeListener(BaseListener* listener)
{
    m_d->listeners[listener->channel() == 0 ? 0 : 1].erase(listener);
    listener->m_context = nullptr;
}

bool DataContext::hasListener(BaseListener* listener) const
{
    return m_d->listeners[listener->channel() == 0 ? 0 : 1].contains(listener);
}

void DataContext::notify(const DataNotification& notification)
{
    m_d->deliver(notification);
}

void DataContext::notifyChange(const Object& object, std::uint32_t changeType, std::string_view memberName)
{
    notify(DataChangeEvent(object, changeType, memberName));
}

UidIndex& DataContext::uidIndex()
{
    return m_d->uidIndex;
}

const UidIndex& DataContext::uidIndex() const
{
    return m_d->uidIndex;
}

} // namespace Zdk
