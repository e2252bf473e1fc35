#include "paintdata/preset/AbstractResource.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "paintdata/preset/ResourceErrors.h"
#include "paintdata/preset/ResourcesLoader.h"
#include "paintdata/preset/ResourcesManager_.h"

#include <QWriteLocker>

namespace Zdk {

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

} // namespace Zdk
