#pragma once
// The base of the resource system that the data below the application needs:
// resources with their lock, state, version and meta data, their owners,
// resource contexts and the manager that registers both, file URLs, the list
// of the resources an archive embeds and the converter of resource URLs in
// data. These stand in for the full resource system until it lands; lookups
// by URL, the orphanage and the resource kinds live in the resources library
// above.

#include "paintdata/preset/FileUrl.h"
#include "paintdata/preset/ResourceOwner.h"
#include "paintdata/preset/ResourceSaveOptions.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class ResourceContext;

namespace Zdk {

class AbstractArchive;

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

} // namespace Zdk
