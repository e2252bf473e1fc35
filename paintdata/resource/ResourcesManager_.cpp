#include "paintdata/resource/ResourcesManager_.h"

#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/MemoryManager.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourcesLoader.h"
#include "zdkqt/DebugStreams.h"

#include <QHash>
#include <QMetaType>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QThread>
#include <QWriteLocker>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace Zdk {

namespace {

std::atomic<ResourcesManager_*> processManager{nullptr};

constexpr std::uint64_t kInitialBudget = 536870912;

QString registryPath(const QString& name)
{
    return name.startsWith(QLatin1Char('/')) ? name.mid(1) : name;
}

bool matches(const AbstractResource& resource, const ResourceContext* context, const QByteArray& version, int flags)
{
    if ((flags & ResourcesManager_::RequireContext) && !resource.context())
        return false;
    if ((flags & ResourcesManager_::RequireName) && resource.name().isEmpty())
        return false;
    if ((flags & ResourcesManager_::SkipOutdated) && resource.isOutdated())
        return false;
    if (context && resource.context() != context)
        return false;
    return version.isEmpty() || resource.version() == version;
}

template<class T>
void registerTypeAs(const char* name)
{
    // A type known under its declared name gets the given name as a typedef.
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
}

} // namespace

void registerResourceMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerTypeAs<Zdk::AbstractResource*>("AbstractResource*");
        registerTypeAs<Zdk::AbstractResource*>("Zdk::AbstractResource*");
        registerTypeAs<Zdk::WeakResourcePtr>("WeakResourcePtr");
        registerTypeAs<Zdk::WeakResourcePtr>("Zdk::WeakResourcePtr");
        registerTypeAs<Zdk::AbstractResource::Usages>("Zdk::AbstractResource::Usages");
        registerTypeAs<Zdk::ResourceMetaData::Key>("Zdk::ResourceMetaData::Key");
    });
}

struct ResourcesManager_::Private
{
    QHash<QString, QList<AbstractResource*>> registry;
    std::unordered_map<ResourceContext*, std::unique_ptr<ResourceContext>> contexts;
    // Full names in lower case, for the lookups of URL authorities.
    QMultiHash<QString, ResourceContext*> contextNames;
    std::unique_ptr<ResourcesLoader> loader = std::make_unique<ResourcesLoader>();
    mutable QReadWriteLock lock;
    std::unique_ptr<MemoryManager> memoryManager = std::make_unique<MemoryManager>(kInitialBudget);
};

ResourcesManager_::ResourcesManager_() : d(std::make_unique<Private>())
{
    registerResourceMetaTypes();
    ResourcesManager_* expected = nullptr;
    processManager.compare_exchange_strong(expected, this);
}

ResourcesManager_::~ResourcesManager_()
{
    {
        QWriteLocker locker(&d->lock);
        d->contextNames.clear();
        d->contexts.clear();
    }
    ResourcesManager_* self = this;
    processManager.compare_exchange_strong(self, nullptr);
}

ResourcesManager_* ResourcesManager_::existingInstance()
{
    return processManager.load();
}

ResourcesManager_& ResourcesManager_::instance()
{
    if (ResourcesManager_* manager = processManager.load())
        return *manager;
    static std::unique_ptr<ResourcesManager_> fallback;
    static std::mutex mutex;
    std::lock_guard guard(mutex);
    if (ResourcesManager_* manager = processManager.load())
        return *manager;
    fallback = std::make_unique<ResourcesManager_>();
    return *fallback;
}

void ResourcesManager_::registerResource(AbstractResource* resource)
{
    const WeakResourcePtr weak = resource->selfReference();
    // A second registration (a container registering children that their own
    // owners registered already) files nothing twice.
    if (resource->isRegistered())
        return;
    emit resourceAboutToBeRegistered(weak);
    {
        QWriteLocker locker(&d->lock);
        if (resource->isRegistered())
            return;
        resource->setRegistered(true);
        d->registry[registryPath(resource->name())].append(resource);
        MemoryManager* memory = d->memoryManager.get();
        connect(resource, &AbstractResource::loaded, memory, &MemoryManager::onResourceLoaded);
        connect(resource, &AbstractResource::unloaded, memory, &MemoryManager::onResourceUnloaded);
        connect(resource, &AbstractResource::touched, memory, &MemoryManager::onResourceTouched);
    }
    emit resourceRegistered(weak);
}

void ResourcesManager_::unregisterResource(AbstractResource* resource)
{
    {
        QWriteLocker locker(&d->lock);
        if (!resource->isRegistered())
            return;
        resource->setRegistered(false);
        const auto it = d->registry.find(registryPath(resource->name()));
        if (it != d->registry.end()) {
            it->removeOne(resource);
            if (it->isEmpty())
                d->registry.erase(it);
        }
        disconnect(resource, nullptr, d->memoryManager.get(), nullptr);
    }
    // Outside the registry lock: the removal waits for a running unloading
    // phase, which must never wait for the registry in turn.
    d->memoryManager->removeResource(resource);
    emit resourceUnregisteredRaw(resource);
    if (resource->hasOwner())
        emit resourceUnregistered(resource->selfReference());
}

void ResourcesManager_::notifyResourceRenamed(AbstractResource* resource, const QString& oldName)
{
    if (!resource->isRegistered())
        return;
    {
        QWriteLocker locker(&d->lock);
        const auto it = d->registry.find(registryPath(oldName));
        if (it != d->registry.end()) {
            it->removeOne(resource);
            if (it->isEmpty())
                d->registry.erase(it);
        }
        d->registry[registryPath(resource->name())].append(resource);
    }
    emit resourceRenamed(resource->selfReference(), oldName);
}

void ResourcesManager_::notifyMetaDataUpdated(AbstractResource* resource, const ResourceMetaData::Key& key)
{
    if (resource->isRegistered())
        emit metaDataUpdated(resource->selfReference(), key);
}

void ResourcesManager_::notifyContextChanged(AbstractResource* resource)
{
    if (resource->isRegistered())
        emit resourceContextChanged(resource->selfReference());
}

void ResourcesManager_::notifyOutdatedStateChanged(AbstractResource* resource)
{
    if (resource->isRegistered())
        emit resourceOutdatedStateChanged(resource->selfReference());
}

void ResourcesManager_::notifyResourceUpdated(AbstractResource* resource)
{
    if (resource->isRegistered())
        emit resourceUpdated(resource->selfReference());
}

QList<AbstractResource*> ResourcesManager_::findResources(const ResourceContext* context, const QString& path,
                                                          const QByteArray& version, int flags) const
{
    QReadLocker locker(&d->lock);
    QList<AbstractResource*> found;
    const auto collect = [&](const QList<AbstractResource*>& resources) {
        for (AbstractResource* resource : resources) {
            if (matches(*resource, context, version, flags))
                found.append(resource);
        }
    };
    if (path.isEmpty()) {
        for (const QList<AbstractResource*>& resources : d->registry)
            collect(resources);
    } else {
        const auto it = d->registry.constFind(registryPath(path));
        if (it != d->registry.cend())
            collect(*it);
    }
    return found;
}

AbstractResource* ResourcesManager_::findResource(const ResourceContext* context, const QString& path,
                                                  const QByteArray& version, int flags) const
{
    QReadLocker locker(&d->lock);
    const auto first = [&](const QList<AbstractResource*>& resources) -> AbstractResource* {
        for (AbstractResource* resource : resources) {
            if (matches(*resource, context, version, flags))
                return resource;
        }
        return nullptr;
    };
    if (!path.isEmpty()) {
        const auto it = d->registry.constFind(registryPath(path));
        return it != d->registry.cend() ? first(*it) : nullptr;
    }
    for (const QList<AbstractResource*>& resources : d->registry) {
        if (AbstractResource* resource = first(resources))
            return resource;
    }
    return nullptr;
}

QList<AbstractResource*> ResourcesManager_::findResourcesMatching(const ResourceContext* context,
                                                                  const QRegularExpression& pattern,
                                                                  const QByteArray& version, int flags) const
{
    QReadLocker locker(&d->lock);
    QList<AbstractResource*> found;
    for (auto it = d->registry.cbegin(); it != d->registry.cend(); ++it) {
        for (AbstractResource* resource : *it) {
            if (matches(*resource, context, version, flags) && pattern.match(it.key()).hasMatch())
                found.append(resource);
        }
    }
    return found;
}

QList<AbstractResource*> ResourcesManager_::allResources() const
{
    return findResources(nullptr, QString(), QByteArray(), 0);
}

ResourceContext* ResourcesManager_::createContext(const QString& name, AbstractArchive* archive, int kind,
                                                  ResourceContext* parent)
{
    auto context = std::make_unique<ResourceContext>(name, archive, kind, parent);
    ResourceContext* created = context.get();
    QWriteLocker locker(&d->lock);
    d->contextNames.insert(created->fullName().toLower(), created);
    d->contexts.emplace(created, std::move(context));
    return created;
}

void ResourcesManager_::destroyContext(ResourceContext* context)
{
    std::unique_ptr<ResourceContext> destroyed;
    QWriteLocker locker(&d->lock);
    const auto it = d->contexts.find(context);
    if (it == d->contexts.end())
        return;
    d->contextNames.remove(context->fullName().toLower(), context);
    destroyed = std::move(it->second);
    d->contexts.erase(it);
}

bool ResourcesManager_::hasContext(const QString& name, bool localName) const
{
    QReadLocker locker(&d->lock);
    if (!localName) {
        for (ResourceContext* context : d->contextNames.values(name.toLower())) {
            if (context->fullName() == name)
                return true;
        }
        return false;
    }
    for (const auto& [pointer, context] : d->contexts) {
        if (context->fullName(true) == name)
            return true;
    }
    return false;
}

ResourceContext* ResourcesManager_::findContext(const QString& fullName) const
{
    QReadLocker locker(&d->lock);
    return d->contextNames.value(fullName.toLower(), nullptr);
}

QList<ResourceContext*> ResourcesManager_::allContexts() const
{
    QReadLocker locker(&d->lock);
    QList<ResourceContext*> contexts;
    for (const auto& [pointer, context] : d->contexts)
        contexts.append(pointer);
    return contexts;
}

ResourcesLoader* ResourcesManager_::loader() const
{
    QReadLocker locker(&d->lock);
    return d->loader.get();
}

MemoryManager* ResourcesManager_::memoryManager() const
{
    return d->memoryManager.get();
}

namespace {

void moveObjectTo(QObject* object, QThread* thread)
{
    if (object->thread() == thread)
        return;
    if (object->thread() == QThread::currentThread() || !object->thread()->isRunning()) {
        object->moveToThread(thread);
        return;
    }
    // Only the thread an object lives on can let it go.
    QMetaObject::invokeMethod(object, [object, thread] { object->moveToThread(thread); },
                              Qt::BlockingQueuedConnection);
}

} // namespace

void ResourcesManager_::moveWorkersTo(QThread* thread)
{
    moveObjectTo(d->loader.get(), thread);
    moveObjectTo(d->memoryManager.get(), thread);
}

std::uint64_t resourceMemoryBudget(std::uint64_t systemMemory)
{
    constexpr std::uint64_t kGiB = 1073741824;
    return systemMemory < 8 * kGiB ? kGiB : systemMemory / 8;
}

ScopedLoadingThread::ScopedLoadingThread() : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("Loading Thread"));
    m_thread->start();
    ResourcesManager_::instance().moveWorkersTo(m_thread.get());
}

ScopedLoadingThread::~ScopedLoadingThread()
{
    ResourcesManager_::instance().moveWorkersTo(QThread::currentThread());
    m_thread->quit();
    m_thread->wait();
}

void ResourcesManager_::setUpMemoryManager(std::uint64_t budget, QThread* thread)
{
    d->memoryManager->setMemoryBudget(budget);
    if (thread)
        moveObjectTo(d->memoryManager.get(), thread);
}

} // namespace Zdk
