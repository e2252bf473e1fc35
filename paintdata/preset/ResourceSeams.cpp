#include "paintdata/preset/ResourceSeams.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "paintdata/preset/ResourcesLoader.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QReadLocker>
#include <QUrlQuery>
#include <QWriteLocker>

#include <atomic>

ResourceContext::ResourceContext(QString name, Zdk::AbstractArchive* archive, ResourceContext* parent)
    : m_name(std::move(name)), m_archive(archive), m_parent(parent)
{
}

QString ResourceContext::fullName() const
{
    return m_parent ? m_parent->fullName() + QLatin1Char('.') + m_name : m_name;
}

namespace Zdk {

// ---- FileUrl

FileUrl::FileUrl(const QString& text, ResourceContext* context)
    : FileUrl(QUrl(text, QUrl::TolerantMode), context)
{
}

FileUrl::FileUrl(const QUrl& url, ResourceContext* context)
    : m_url(url), m_context(context)
{
    if (context && m_url.isRelative() && !m_url.path().isEmpty() && !m_url.path().startsWith(QLatin1Char('/')))
        m_url.setPath(QLatin1Char('/') + m_url.path());
}

FileUrl FileUrl::fromResource(const AbstractResource& resource)
{
    const QString contextName = resource.context() ? resource.context()->fullName() : QString();
    return fromContextName(contextName, resource.name(), resource.version());
}

FileUrl FileUrl::fromContextName(const QString& contextName, const QString& path, const QByteArray& version)
{
    QUrl url;
    url.setScheme(QStringLiteral("resource"));
    url.setHost(contextName, QUrl::DecodedMode);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, QUrl::DecodedMode);
    if (!version.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("version"), QString::fromLatin1(version));
        url.setQuery(query);
    }
    return FileUrl(url, nullptr);
}

QUrl FileUrl::storageUrl(const QByteArray& version)
{
    return QUrl(QStringLiteral("resources/") + QString::fromLatin1(version));
}

bool FileUrl::isAlias() const
{
    return m_url.scheme() == QLatin1String("resourcealias");
}

bool FileUrl::isValid() const
{
    const QString p = m_url.path();
    if (!m_url.isValid() || p.isEmpty() || p == QLatin1String("/"))
        return false;
    return m_context || m_url.scheme() == QLatin1String("resourcealias")
        || (m_url.scheme() == QLatin1String("resource") && !m_url.host().isEmpty());
}

QString FileUrl::path() const
{
    QString p = m_url.path(QUrl::FullyDecoded);
    if (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p.trimmed();
}

QByteArray FileUrl::version() const
{
    return QUrlQuery(m_url).queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded).toLatin1();
}

QUrl FileUrl::resolvedUrl() const
{
    if (m_url.isRelative() && m_context && m_context->archive()) {
        QUrl path = m_url;
        path.setPath(this->path());
        return joinUrl(m_context->archive()->url(), path);
    }
    return m_url;
}

bool FileUrl::exists() const
{
    if (m_url.isRelative() && !m_context)
        return false;
    const QUrl url = resolvedUrl();
    if (m_url.isRelative())
        return m_context->archive() && m_context->archive()->containsPath(url);
    return AbstractArchive::findArchiveWithEntry(url) != nullptr;
}

bool FileUrl::isResolvable() const
{
    const QUrl url = resolvedUrl();
    return !url.isEmpty() && !url.isRelative() && url.scheme() != QLatin1String("resource") && !isAlias();
}

QString FileUrl::contextName() const
{
    if (m_url.isRelative())
        return m_context ? m_context->fullName() : QString();
    return m_url.host(QUrl::FullyDecoded);
}

AbstractArchive* FileUrl::archive() const
{
    if (m_url.isRelative())
        return m_context ? m_context->archive() : nullptr;
    return AbstractArchive::findArchive(m_url);
}

QUrl FileUrl::storageUrlIn(const AbstractArchive* archive) const
{
    const QByteArray version = this->version();
    if (!archive || version.isEmpty())
        return {};
    return archive->entryUrl(storageUrl(version));
}

// ---- ownership

namespace ResourceOwnership {

void adopt(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block)
{
    resource->m_ownership = block;
    const QVariant origin = resource->property("originUrl");
    if (origin.isValid())
        resource->setMetaData(QStringLiteral("originUrl"), origin);
    ResourcesManager_& manager = ResourcesManager_::instance();
    manager.registerResource(resource);
    for (AbstractResource* child : resource->childResources()) {
        if (!child->isOwned())
            child->m_ownership = block;
        manager.registerResource(child);
    }
}

void release(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block)
{
    if (block->destroyed.load())
        return;
    ResourcesManager_& manager = ResourcesManager_::instance();
    for (AbstractResource* child : resource->childResources())
        manager.unregisterResource(child);
    manager.unregisterResource(resource);
    delete resource;
}

} // namespace ResourceOwnership

// ---- AbstractResource

AbstractResource::AbstractResource(const QString& name, const QByteArray& version)
    : m_version(version)
{
    setObjectName(name.trimmed());
}

AbstractResource::~AbstractResource()
{
    // A resource deleted while registered (by its QObject parent) must not
    // stay in the registry, nor be deleted again by its owner.
    if (m_registered.load())
        ResourcesManager_::instance().unregisterResource(this);
    if (m_ownership) {
        (*m_ownership)->expired.store(true);
        (*m_ownership)->destroyed.store(true);
    }
}

QList<AbstractResource*> AbstractResource::childResources() const
{
    return findChildren<AbstractResource*>(QString(), Qt::FindDirectChildrenOnly);
}

WeakRef<AbstractResource> AbstractResource::weakRef() const
{
    return WeakRef<AbstractResource>(const_cast<AbstractResource*>(this), m_ownership.value());
}

void AbstractResource::setOutdated(bool outdated)
{
    if (m_outdated.exchange(outdated) != outdated)
        ResourcesManager_::instance().notifyOutdatedStateChanged(this);
    for (AbstractResource* child : childResources())
        child->setOutdated(outdated);
}

void AbstractResource::loadAsync(QObject* receiver, const char* member)
{
    ResourcesManager_::instance().loader()->load(weakRef(), receiver, member);
}

QString AbstractResource::name() const
{
    return objectName();
}

QByteArray AbstractResource::version() const
{
    return m_version;
}

void AbstractResource::setVersion(const QByteArray& version)
{
    if (version != m_version)
        m_version = version;
}

void AbstractResource::setContext(ResourceContext* context)
{
    if (!m_context)
        m_context = context;
}

QString AbstractResource::guiName() const
{
    return name().section(QLatin1Char('/'), -1);
}

bool AbstractResource::initialize()
{
    if (!m_initialized)
        m_initialized = doInitialize();
    return m_initialized;
}

bool AbstractResource::load()
{
    if (!m_loaded) {
        emit aboutToLoad();
        doLoad();
        m_loaded = true;
        emit loaded();
    }
    return m_loaded;
}

void AbstractResource::unload()
{
    if (m_loaded) {
        m_loaded = false;
        doUnload();
        emit unloaded();
    }
}

QVariant AbstractResource::metaData(const QString& key, const QVariant& defaultValue) const
{
    return m_metaData.value(key, defaultValue);
}

void AbstractResource::setMetaData(const QString& key, const QVariant& value)
{
    m_metaData.insert(key, value);
}

FileUrl AbstractResource::sourceUrl(const FileUrl&) const
{
    return {};
}

bool AbstractResource::openStorage(const FileUrl&)
{
    return false;
}

void AbstractResource::saveTo(const FileUrl&, int)
{
    throw save_resource_error("resource kind cannot be saved");
}

void AbstractResource::relocate(const FileUrl&)
{
    throw relocate_resource_error("resource kind cannot be relocated");
}

void AbstractResource::writeContent(const FileUrl& destination)
{
    QWriteLocker locker(resourceLock());
    struct StorageGuard
    {
        AbstractResource* resource;
        ~StorageGuard() { resource->closeStorage(); }
    };
    if (!openStorage(destination)) {
        closeStorage();
        throw save_resource_error("can't enter readwrite mode for resource write");
    }
    StorageGuard guard{this};
    saveTo(destination, 0);
}

void AbstractResource::saveAndRelocate(const FileUrl& destination, const QList<QRegularExpression>& keys)
{
    (void)keys;
    writeContent(destination);
    relocate(destination);
}

FileUrl AbstractResource::saveAs(const FileUrl& destination, const ResourceSaveOptions& options)
{
    if (!destination.isResolvable())
        throw save_resource_error("invalid file url");
    if ((options.flags & ResourceSaveOptions::KeepExistingContent) && destination.exists())
        return destination;
    if (!isLoaded()) {
        QWriteLocker locker(resourceLock());
        load();
    }
    writeContent(destination);
    return destination;
}

FileUrl AbstractResource::storeCopy(AbstractArchive* archive, const ResourceSaveOptions& options)
{
    // Without a place to store it a copy would be lost silently: refuse instead.
    if (!archive || version().isEmpty())
        throw save_resource_error("invalid file url");
    const QUrl stored = FileUrl::storageUrl(version());
    const FileUrl target(archive->entryUrl(stored), nullptr);
    if (!archive->containsPath(stored)) {
        ResourceSaveOptions kept = options;
        kept.flags &= ~ResourceSaveOptions::KeepExistingContent;
        saveAs(target, kept);
    }
    return target;
}

FileUrl AbstractResource::storeInArchive(AbstractArchive* archive, const ResourceSaveOptions& options)
{
    const FileUrl target = storeCopy(archive, options);
    relocate(target);
    return target;
}

FileUrl AbstractResource::copyToArchive(AbstractArchive* archive, const ResourceSaveOptions& options)
{
    return storeCopy(archive, options);
}

void AbstractResource::relocateToArchive(AbstractArchive* archive)
{
    if (!archive || version().isEmpty())
        return;
    relocate(FileUrl(archive->entryUrl(FileUrl::storageUrl(version())), nullptr));
}

void AbstractResource::relocateInto(AbstractArchive* archive)
{
    if (!archive)
        return;
    const FileUrl own = FileUrl::fromResource(*this);
    relocate(FileUrl(joinUrl(archive->url(), QUrl(own.path())), nullptr));
}

void AbstractResource::writeMetaData(const QList<QRegularExpression>& keys)
{
    propagateToChildren(keys);
}

// ---- ResourceLocker

ResourceLocker::ResourceLocker(AbstractResource* resource)
    : m_resource(resource)
{
    if (m_resource)
        m_resource->resourceLock()->lockForWrite();
}

ResourceLocker::~ResourceLocker()
{
    if (m_resource)
        m_resource->unlock();
}

// ---- ResourcesManager_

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

// ---- ResourceList

namespace {

QMutex& creatorsMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, ResourceList::Creator>& creators()
{
    static QHash<QString, ResourceList::Creator> table;
    return table;
}

// Relative to the list's context: the name and the version.
QString relativeUrlText(const QString& name, const QByteArray& version)
{
    QUrl url;
    url.setPath(QLatin1Char('/') + name, QUrl::DecodedMode);
    if (!version.isEmpty())
        url.setQuery(QStringLiteral("version=") + QString::fromLatin1(version));
    return url.toString();
}

QString classNameOf(const AbstractResource& resource)
{
    return QString::fromLatin1(resource.metaObject()->className());
}

} // namespace

void ResourceList::add(const AbstractResource* resource, int mode)
{
    if (!resource)
        return;
    if (mode == AddCurrentOfContext && (resource->isOutdated() || resource->context() != m_context))
        return;
    if (mode != AddAny && mode != AddCurrentOfContext)
        return;
    insert(classNameOf(*resource), relativeUrlText(resource->name(), resource->version()));
}

bool ResourceList::contains(const AbstractResource& resource) const
{
    const auto it = m_entries.constFind(classNameOf(resource));
    if (it == m_entries.constEnd())
        return false;
    // A resource of another context is known by its full URL only.
    const QString text = resource.context() == m_context || !resource.context()
        ? relativeUrlText(resource.name(), resource.version())
        : FileUrl::fromResource(resource).toUrl().toString();
    return it->contains(text);
}

void ResourceList::save(QIODevice* device) const
{
    if (!device)
        throw save_resource_error("can't save resource list to null device");
    QDataStream stream(device);
    stream << m_entries;
}

void ResourceList::load(QIODevice* device)
{
    m_entries.clear();
    if (!device)
        return;
    QDataStream stream(device);
    stream >> m_entries;
    if (stream.status() != QDataStream::Ok)
        m_entries.clear();
}

void ResourceList::createResources(std::vector<Owner<AbstractResource>>& created) const
{
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        Creator creator;
        {
            QMutexLocker locker(&creatorsMutex());
            creator = creators().value(it.key());
        }
        if (!creator)
            continue;
        for (const QString& text : it.value()) {
            if (Owner<AbstractResource> resource = creator(FileUrl(text, m_context), m_context))
                created.push_back(std::move(resource));
        }
    }
}

void ResourceList::setCreator(const QString& className, Creator creator)
{
    QMutexLocker locker(&creatorsMutex());
    if (creator)
        creators().insert(className, std::move(creator));
    else
        creators().remove(className);
}

// ---- ResourceUrlConverter

namespace {

QMutex& implementationMutex()
{
    static QMutex mutex;
    return mutex;
}

ResourceUrlConverter::Implementation& installedImplementation()
{
    static ResourceUrlConverter::Implementation implementation;
    return implementation;
}

std::atomic<bool> clearMetadataRequested{false};

} // namespace

void ResourceUrlConverter::apply(const Object& object) const
{
    Implementation implementation;
    {
        QMutexLocker locker(&implementationMutex());
        implementation = installedImplementation();
    }
    if (implementation && object.isValid())
        implementation(*this, object);
}

void ResourceUrlConverter::setImplementation(Implementation implementation)
{
    QMutexLocker locker(&implementationMutex());
    installedImplementation() = std::move(implementation);
}

bool clearResourcesMetadataRequested()
{
    return clearMetadataRequested.load(std::memory_order_relaxed);
}

void setClearResourcesMetadataRequested(bool requested)
{
    clearMetadataRequested.store(requested, std::memory_order_relaxed);
}

} // namespace Zdk
