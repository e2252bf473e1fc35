#include "paintdata/preset/ResourceSeams.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveUrls.h"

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
    return m_parent ? m_parent->fullName() + QLatin1Char('/') + m_name : m_name;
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

// ---- AbstractResource

AbstractResource::AbstractResource(const QString& name, const QByteArray& version)
    : m_version(version)
{
    setObjectName(name.trimmed());
}

AbstractResource::~AbstractResource() = default;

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

void AbstractResource::saveAndRelocate(const FileUrl& destination, const QList<QRegularExpression>& keys)
{
    (void)keys;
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
    relocate(destination);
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

ResourcesManager_& ResourcesManager_::instance()
{
    static ResourcesManager_ manager;
    return manager;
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

// ---- ResourcesToc

namespace {

QMutex& creatorsMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, ResourcesToc::Creator>& creators()
{
    static QHash<QString, ResourcesToc::Creator> table;
    return table;
}

QString tocUrlOf(const AbstractResource& resource)
{
    // Relative to the table's context: the name and the version.
    QUrl url;
    url.setPath(QLatin1Char('/') + resource.name(), QUrl::DecodedMode);
    if (!resource.version().isEmpty())
        url.setQuery(QStringLiteral("version=") + QString::fromLatin1(resource.version()));
    return url.toString();
}

} // namespace

void ResourcesToc::insert(const AbstractResource& resource)
{
    insert(QString::fromLatin1(resource.metaObject()->className()), tocUrlOf(resource));
}

bool ResourcesToc::contains(const AbstractResource& resource) const
{
    const auto it = m_entries.constFind(QString::fromLatin1(resource.metaObject()->className()));
    return it != m_entries.constEnd() && it->contains(tocUrlOf(resource));
}

void ResourcesToc::write(QIODevice* device) const
{
    if (!device)
        throw save_resource_error("can't save resource list to null device");
    QDataStream stream(device);
    stream << m_entries;
}

void ResourcesToc::read(QIODevice* device)
{
    m_entries.clear();
    if (!device)
        return;
    QDataStream stream(device);
    stream >> m_entries;
    if (stream.status() != QDataStream::Ok)
        m_entries.clear();
}

void ResourcesToc::createResources(std::vector<Owner<AbstractResource>>& created) const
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

void ResourcesToc::setCreator(const QString& className, Creator creator)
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
