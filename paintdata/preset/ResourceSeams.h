#pragma once
// What the data presets need of the resource system, in the shape that system
// gives it: resources with their lock, state, version and meta data, resource
// contexts and their manager, file URLs, the table of contents of a preset's
// embedded resources and the converter of resource URLs in data. The resource
// system is not part of this library yet; these classes stand in for it and
// keep only what the presets use, so that it can take their place later.

#include "paintdata/Object.h"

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

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace Zdk {
class AbstractArchive;
class AbstractResource;
} // namespace Zdk

// Declared in the global namespace, as the data context declares it.
class ResourceContext
{
public:
    ResourceContext(QString name, Zdk::AbstractArchive* archive, ResourceContext* parent);

    // The context's own name; the full name adds its parents' names, "/"-separated.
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

// The owning handle of a resource; a resource is a QObject and leaves its
// QObject parent when the handle deletes it.
template<class T>
using Owner = std::unique_ptr<T>;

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

    const QUrl& toUrl() const { return m_url; }
    ResourceContext* context() const { return m_context; }
    bool isNull() const { return m_url.isEmpty(); }
    bool isValid() const;
    std::string toStdString() const { return m_url.toString().toStdString(); }
    // The decoded path without its leading "/", trimmed.
    QString path() const;
    QByteArray version() const;
    // A relative URL joined to the root of its context's archive; others unchanged.
    QUrl resolvedUrl() const;
    // Whether the archive that holds the URL has an entry there.
    bool exists() const;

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

    QVariant metaData(const QString& key, const QVariant& defaultValue = {}) const;
    void setMetaData(const QString& key, const QVariant& value);
    QVariantMap allMetaData() const { return m_metaData; }

    bool tryLockForRead() { return resourceLock()->tryLockForRead(); }
    bool tryLockForWrite() { return resourceLock()->tryLockForWrite(); }
    void unlock() { resourceLock()->unlock(); }

    // Saves under the write lock into the destination, then moves the resource there.
    void saveAndRelocate(const FileUrl& destination, const QList<QRegularExpression>& keys = {});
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

protected:
    virtual bool doInitialize() { return true; }
    virtual void doLoad() {}
    virtual void doUnload() {}
    virtual bool openStorage(const FileUrl& destination);
    virtual void closeStorage() {}
    virtual void saveTo(const FileUrl& destination, int options);
    virtual void relocate(const FileUrl& url);
    virtual void propagateToChildren(const QList<QRegularExpression>&) {}

private:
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

// The registered resource contexts, and the signal of resources that changed.
class ResourcesManager_ : public QObject
{
    Q_OBJECT

public:
    static ResourcesManager_& instance();

    ResourceContext* createContext(const QString& name, AbstractArchive* archive, int options, ResourceContext* parent);
    void destroyContext(ResourceContext* context);
    bool hasContextNamed(const QString& name, bool localNameOnly) const;
    void notifyResourceUpdated(AbstractResource* resource);

signals:
    void resourceUpdated(Zdk::AbstractResource* resource);

private:
    ResourcesManager_() = default;

    mutable QReadWriteLock m_lock;
    std::vector<std::unique_ptr<ResourceContext>> m_contexts;
};

// The resources embedded in a preset archive: resource class name to the URLs
// of its resources, relative to the table's context.
class ResourcesToc
{
public:
    // Creates a resource of one kind for a URL read in a context; null when it cannot.
    using Creator = std::function<Owner<AbstractResource>(const FileUrl& url, ResourceContext* context)>;

    explicit ResourcesToc(ResourceContext* context) : m_context(context) {}

    ResourceContext* context() const { return m_context; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QMap<QString, QSet<QString>>& entries() const { return m_entries; }
    void insert(const QString& className, const QString& url) { m_entries[className].insert(url); }
    void insert(const AbstractResource& resource);
    bool contains(const AbstractResource& resource) const;

    // Throws save_resource_error for a null device.
    void write(QIODevice* device) const;
    // A stream error leaves the table empty.
    void read(QIODevice* device);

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
    void setToc(ResourcesToc* toc) { m_toc = toc; }
    ResourcesToc* toc() const { return m_toc; }

    void apply(const Object& object) const;

    static void setImplementation(Implementation implementation);

private:
    Direction m_direction;
    AbstractArchive* m_archive = nullptr;
    ResourcesToc* m_toc = nullptr;
};

// Set by the start-up sequence when the user asked to refill every preset's meta data.
bool clearResourcesMetadataRequested();
void setClearResourcesMetadataRequested(bool requested);

} // namespace Zdk
