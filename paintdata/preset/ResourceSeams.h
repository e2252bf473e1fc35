#pragma once
// The base of the resource system that the data below the application needs:
// resources with their lock, state, version and meta data, their owners,
// resource contexts and the manager that registers both, file URLs, the list
// of the resources an archive embeds and the converter of resource URLs in
// data. Lookups by URL, the orphanage and the resource kinds live in the
// resources library above.

#include "paintdata/Object.h"
#include "paintdata/preset/ResourceOwner.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace Zdk {
class AbstractArchive;
class AbstractResource;
class ResourcesLoader;
} // namespace Zdk

// Declared in the global namespace, as the data context declares it.
class ResourceContext
{
public:
    ResourceContext(QString name, Zdk::AbstractArchive* archive, ResourceContext* parent);

    // The context's own name; the full name adds its parents' names, "."-separated.
    const QString& name() const { return m_name; }
    QString fullName() const;
    ResourceContext* parent() const { return m_parent; }
    Zdk::AbstractArchive* archive() const { return m_archive; }
    void setArchive(Zdk::AbstractArchive* archive) { m_archive = archive; }

private:
    QString m_name;
    Zdk::AbstractArchive* m_archive;
    ResourceContext* m_parent;
};

namespace Zdk {

class save_resource_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class relocate_resource_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// How a resource is written by AbstractResource::saveAs.
struct ResourceSaveOptions
{
    enum Flag {
        KeepExistingContent = 0x2, // leave a destination that exists as it is
        SkipMetaData = 0x4,
    };
    int flags = 0;
    QList<QRegularExpression> metaDataKeys;
};

// A resource's URL, absolute ("resource://<context>/<name>?version=<v>", or a
// file URL) or relative to a resource context.
class FileUrl
{
public:
    FileUrl() = default;
    FileUrl(const QString& text, ResourceContext* context);
    FileUrl(const QUrl& url, ResourceContext* context);

    static FileUrl fromResource(const AbstractResource& resource);
    static FileUrl fromContextName(const QString& contextName, const QString& path, const QByteArray& version);
    // "resources/<version>": where an archive stores one version of a resource.
    static QUrl storageUrl(const QByteArray& version);

    const QUrl& toUrl() const { return m_url; }
    ResourceContext* context() const { return m_context; }
    bool isNull() const { return m_url.isEmpty(); }
    bool isValid() const;
    bool isAlias() const;
    std::string toStdString() const { return m_url.toString().toStdString(); }
    // The decoded path without its leading "/", trimmed.
    QString path() const;
    QByteArray version() const;
    // A relative URL joined to the root of its context's archive; others unchanged.
    QUrl resolvedUrl() const;
    // Whether the archive that holds the URL has an entry there.
    bool exists() const;
    // Whether the URL names a place in an archive or on disk.
    bool isResolvable() const;
    // The context's full name for a relative URL, else the URL's authority.
    QString contextName() const;
    // The context's archive for a relative URL, else the registered archive
    // whose root holds the URL; null when there is none.
    AbstractArchive* archive() const;
    // The absolute URL of resources/<version> inside the archive; empty
    // without archive or version.
    QUrl storageUrlIn(const AbstractArchive* archive) const;

private:
    QUrl m_url;
    ResourceContext* m_context = nullptr;
};

// The base of every resource: name, version, context, state and meta data,
// with the operations that a resource kind overrides called under its lock.
class AbstractResource : public QObject
{
    Q_OBJECT

public:
    AbstractResource(const QString& name, const QByteArray& version);
    ~AbstractResource() override;

    // The child objects that are themselves resources.
    QList<AbstractResource*> childResources() const;
    // A weak reference through the owner's control block; throws
    // std::bad_optional_access for a resource that no owner adopted.
    WeakRef<AbstractResource> weakRef() const;
    bool isOwned() const { return m_ownership.has_value(); }
    bool isRegistered() const { return m_registered.load(); }

    // An outdated resource stays usable but is no longer stored with projects.
    bool isOutdated() const { return m_outdated.load(); }
    void setOutdated(bool outdated);

    QString name() const;
    QByteArray version() const;
    // Replaces the version when different.
    void setVersion(const QByteArray& version);
    ResourceContext* context() const { return m_context; }
    // Sets the context once.
    void setContext(ResourceContext* context);
    // The label the kind gives, else the last "/"-separated segment of the name.
    virtual QString guiName() const;

    bool initialize();
    bool isInitialized() const { return m_initialized; }
    bool load();
    void unload();
    bool isLoaded() const { return m_loaded; }

    // Loads in the background; the member (a SLOT or SIGNAL signature) is
    // invoked on the receiver once the load ran. The resource must be owned.
    void loadAsync(QObject* receiver = nullptr, const char* member = nullptr);

    bool hasMetaData(const QString& key) const { return m_metaData.contains(key); }
    QVariant metaData(const QString& key, const QVariant& defaultValue = {}) const;
    void setMetaData(const QString& key, const QVariant& value);
    QVariantMap allMetaData() const { return m_metaData; }

    bool tryLockForRead() { return resourceLock()->tryLockForRead(); }
    bool tryLockForWrite() { return resourceLock()->tryLockForWrite(); }
    void unlock() { resourceLock()->unlock(); }

    // Saves under the write lock into the destination, then moves the resource there.
    void saveAndRelocate(const FileUrl& destination, const QList<QRegularExpression>& keys = {});
    // Writes the resource (loading it first) and returns where; throws save_resource_error.
    FileUrl saveAs(const FileUrl& destination, const ResourceSaveOptions& options = {});
    // Copies the resource to resources/<version> of the archive unless that
    // entry exists there, and moves the resource onto the copy.
    FileUrl storeInArchive(AbstractArchive* archive, const ResourceSaveOptions& options = {});
    // The same copy; the resource keeps its own URL.
    FileUrl copyToArchive(AbstractArchive* archive, const ResourceSaveOptions& options = {});
    // Moves the resource onto resources/<version> of the archive, writing nothing.
    void relocateToArchive(AbstractArchive* archive);
    virtual void relocate(const FileUrl& url);
    void relocateInto(AbstractArchive* archive);
    // Hands the key patterns to the children stored with the resource.
    void writeMetaData(const QList<QRegularExpression>& keys);

    virtual QReadWriteLock* resourceLock() = 0;
    virtual std::int64_t memoryUsage() const { return 0; }
    virtual QStringList fileFormat() const { return {}; }
    virtual FileUrl sourceUrl(const FileUrl& overrideUrl) const;
    virtual bool isSourceWritable() const { return false; }

signals:
    void aboutToLoad();
    void loaded();
    void unloaded();

protected:
    virtual bool doInitialize() { return true; }
    virtual void doLoad() {}
    virtual void doUnload() {}
    virtual bool openStorage(const FileUrl& destination);
    virtual void closeStorage() {}
    virtual void saveTo(const FileUrl& destination, int options);
    virtual void propagateToChildren(const QList<QRegularExpression>&) {}

private:
    friend class ResourcesManager_;
    friend void ResourceOwnership::adopt(AbstractResource*, const std::shared_ptr<OwnerBlock>&);

    // Opens the storage, saves into it and closes it again, under the write lock.
    void writeContent(const FileUrl& destination);
    FileUrl storeCopy(AbstractArchive* archive, const ResourceSaveOptions& options);

    std::optional<std::shared_ptr<OwnerBlock>> m_ownership;
    std::atomic<bool> m_registered{false};
    std::atomic<bool> m_outdated{false};
    QByteArray m_version;
    ResourceContext* m_context = nullptr;
    bool m_initialized = false;
    bool m_loaded = false;
    QVariantMap m_metaData;
};

// Write-locks a resource for as long as it lives.
class ResourceLocker
{
public:
    explicit ResourceLocker(AbstractResource* resource);
    ~ResourceLocker();
    ResourceLocker(const ResourceLocker&) = delete;
    ResourceLocker& operator=(const ResourceLocker&) = delete;
    bool isLocked() const { return m_resource != nullptr; }

private:
    AbstractResource* m_resource;
};

// The registry of live resources, filed by path, and of resource contexts.
// It owns neither resources nor their lifetime: owners register and
// unregister them.
class ResourcesManager_ : public QObject
{
    Q_OBJECT

public:
    // Bits of the match flags of every lookup.
    enum MatchFlag {
        RequireName = 1,
        RequireContext = 2,
        SkipOutdated = 4,
    };

    static ResourcesManager_& instance();
    ~ResourcesManager_() override;

    ResourceContext* createContext(const QString& name, AbstractArchive* archive, int options, ResourceContext* parent);
    void destroyContext(ResourceContext* context);
    bool hasContextNamed(const QString& name, bool localNameOnly) const;
    // The context of that full name (compared without letter case, as URL
    // authorities are lower-cased); null when none.
    ResourceContext* findContext(const QString& fullName) const;

    // Throws std::bad_optional_access for a resource that no owner adopted.
    void registerResource(AbstractResource* resource);
    void unregisterResource(AbstractResource* resource);
    // The registered resources of a path (all of them for an empty path) that
    // live in the context (any with null), have the version (any when empty)
    // and pass the flags; resources of one path in registration order.
    QList<AbstractResource*> findResources(const ResourceContext* context, const QString& path,
                                           const QByteArray& version, int flags) const;
    QList<AbstractResource*> allResources() const;

    ResourcesLoader* loader() const;

    void notifyResourceUpdated(AbstractResource* resource);
    void notifyOutdatedStateChanged(AbstractResource* resource);

signals:
    void resourceRegistered(Zdk::AbstractResource* resource);
    // Emitted while the resource still exists.
    void resourceUnregistered(Zdk::AbstractResource* resource);
    void resourceOutdatedStateChanged(Zdk::AbstractResource* resource);
    void resourceUpdated(Zdk::AbstractResource* resource);

private:
    ResourcesManager_();

    mutable QReadWriteLock m_lock;
    std::vector<std::unique_ptr<ResourceContext>> m_contexts;
    QHash<QString, QList<AbstractResource*>> m_registry;
    std::unique_ptr<ResourcesLoader> m_loader;
};

// The resources an archive embeds (a project's or a preset's "resources.toc"):
// resource class name to the URLs of its resources, relative to the list's
// context.
class ResourceList
{
public:
    // Creates a resource of one kind for a URL read in a context; null when it cannot.
    using Creator = std::function<Owner<AbstractResource>(const FileUrl& url, ResourceContext* context)>;

    enum AddMode {
        AddAny = 0,
        AddCurrentOfContext = 1, // only resources of the list's context that are not outdated
    };

    explicit ResourceList(ResourceContext* context) : m_context(context) {}

    ResourceContext* context() const { return m_context; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QMap<QString, QSet<QString>>& entries() const { return m_entries; }
    void insert(const QString& className, const QString& url) { m_entries[className].insert(url); }
    void add(const AbstractResource* resource, int mode);
    bool contains(const AbstractResource& resource) const;
    void clear() { m_entries.clear(); }

    // Throws save_resource_error for a null device.
    void save(QIODevice* device) const;
    // A null device or a damaged stream leaves the list empty.
    void load(QIODevice* device);

    // Creates the listed resources of the kinds that have a creator; each
    // creator skips URLs whose resource already exists.
    void createResources(std::vector<Owner<AbstractResource>>& created) const;

    // The resource system registers one creator per embeddable kind
    // ("Zdk::ResourceImage", "Zdk::ResourceParticles", "Zdk::ResourceMattraPackage").
    static void setCreator(const QString& className, Creator creator);

private:
    ResourceContext* m_context;
    QMap<QString, QSet<QString>> m_entries;
};

// Rewrites the resource URLs found in a data tree, in one of four directions;
// with an archive set it stores the referenced resources' data there, with a
// table of contents set it lists them in it. The walk over the data is the
// resource system's: it installs it with setImplementation; without one the
// data carry no resource URLs as far as the presets can tell.
class ResourceUrlConverter
{
public:
    enum Direction {
        ToMemory = 0,          // absolute URLs in the object's resource context
        ToAbsoluteInContext = 1,
        ToAbsolute = 2,        // absolute URLs rebuilt from each resource's context, name and version
        ToRelative = 3,        // relative to the object's resource context (stored form)
    };
    using Implementation = std::function<void(const ResourceUrlConverter& converter, const Object& object)>;

    explicit ResourceUrlConverter(Direction direction) : m_direction(direction) {}

    Direction direction() const { return m_direction; }
    void setArchive(AbstractArchive* archive) { m_archive = archive; }
    AbstractArchive* archive() const { return m_archive; }
    void setToc(ResourceList* toc) { m_toc = toc; }
    ResourceList* toc() const { return m_toc; }

    void apply(const Object& object) const;

    static void setImplementation(Implementation implementation);

private:
    Direction m_direction;
    AbstractArchive* m_archive = nullptr;
    ResourceList* m_toc = nullptr;
};

// Set by the start-up sequence when the user asked to refill every preset's meta data.
bool clearResourcesMetadataRequested();
void setClearResourcesMetadataRequested(bool requested);

} // namespace Zdk
