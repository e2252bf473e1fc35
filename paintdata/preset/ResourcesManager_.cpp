#include "paintdata/preset/ResourcesManager_.h"

#include "paintdata/preset/ResourcesLoader.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>

namespace Zdk {

ResourcesManager_::ResourcesManager_() : m_loader(std::make_unique<ResourcesLoader>())
{
    qRegisterMetaType<Zdk::AbstractResource*>("AbstractResource*");
}

ResourcesManager_::~ResourcesManager_() = default;

ResourcesManager_& ResourcesManager_::instance()
{
    static ResourcesManager_ manager;
    return manager;
}

ResourcesLoader* ResourcesManager_::loader() const
{
    QReadLocker locker(&m_lock);
    return m_loader.get();
}

namespace {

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

} // namespace

void ResourcesManager_::registerResource(AbstractResource* resource)
{
    (void)resource->m_ownership.value();
    {
        QWriteLocker locker(&m_lock);
        if (resource->m_registered.exchange(true))
            return;
        m_registry[registryPath(resource->name())].append(resource);
    }
    emit resourceRegistered(resource);
}

void ResourcesManager_::unregisterResource(AbstractResource* resource)
{
    {
        QWriteLocker locker(&m_lock);
        if (!resource->m_registered.exchange(false))
            return;
        const QString path = registryPath(resource->name());
        auto it = m_registry.find(path);
        if (it != m_registry.end()) {
            it->removeOne(resource);
            if (it->isEmpty())
                m_registry.erase(it);
        }
    }
    emit resourceUnregistered(resource);
}

QList<AbstractResource*> ResourcesManager_::findResources(const ResourceContext* context, const QString& path,
                                                          const QByteArray& version, int flags) const
{
    QReadLocker locker(&m_lock);
    QList<AbstractResource*> found;
    const auto collect = [&](const QList<AbstractResource*>& resources) {
        for (AbstractResource* resource : resources) {
            if (matches(*resource, context, version, flags))
                found.append(resource);
        }
    };
    if (path.isEmpty()) {
        for (const QList<AbstractResource*>& resources : m_registry)
            collect(resources);
    } else {
        collect(m_registry.value(registryPath(path)));
    }
    return found;
}

QList<AbstractResource*> ResourcesManager_::allResources() const
{
    return findResources(nullptr, QString(), QByteArray(), 0);
}

ResourceContext* ResourcesManager_::findContext(const QString& fullName) const
{
    QReadLocker locker(&m_lock);
    for (const auto& context : m_contexts) {
        if (context->fullName().compare(fullName, Qt::CaseInsensitive) == 0)
            return context.get();
    }
    return nullptr;
}

void ResourcesManager_::notifyOutdatedStateChanged(AbstractResource* resource)
{
    if (resource->isRegistered())
        emit resourceOutdatedStateChanged(resource);
}

ResourceContext* ResourcesManager_::createContext(const QString& name, AbstractArchive* archive, int,
                                                  ResourceContext* parent)
{
    QWriteLocker locker(&m_lock);
    m_contexts.push_back(std::make_unique<ResourceContext>(name, archive, parent));
    return m_contexts.back().get();
}

void ResourcesManager_::destroyContext(ResourceContext* context)
{
    QWriteLocker locker(&m_lock);
    std::erase_if(m_contexts, [context](const auto& owned) { return owned.get() == context; });
}

bool ResourcesManager_::hasContextNamed(const QString& name, bool localNameOnly) const
{
    QReadLocker locker(&m_lock);
    for (const auto& context : m_contexts) {
        if ((localNameOnly ? context->name() : context->fullName()) == name)
            return true;
    }
    return false;
}

void ResourcesManager_::notifyResourceUpdated(AbstractResource* resource)
{
    emit resourceUpdated(resource);
}

} // namespace Zdk
