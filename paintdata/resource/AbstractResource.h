#pragma once
// The base of every resource: images, scenes, shaders, material packages and
// graphs, presets, export presets, brush files and brushes. It gives each one
// a name, a version, a context, a loaded state with pinning and a recorded
// memory size, the content lock all its users share, meta data with usages
// and favourites, an outdated flag, and the saving of its content and meta
// data (AbstractResourceSaving.cpp). Kinds supply loading, unloading, their
// memory size, their content lock, their meta-data block, their source URL
// and their usages.

#include "paintdata/resource/FileUrl.h"
#include "paintdata/resource/Ownable.h"
#include "paintdata/resource/Owner.h"
#include "paintdata/resource/ResourceMetaData.h"
#include "paintdata/resource/ResourceSaveOptions.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <functional>

class QIODevice;

namespace Zdk {

class AbstractArchive;
class ResourceContext;

class AbstractResource : public QObject, public Ownable<AbstractResource>
{
    Q_OBJECT

public:
    enum Usage : unsigned int {
        NO_USAGE = 0x0,
        MATERIAL = 0x1,
        ENVIRONMENT = 0x2,
        MASK = 0x8,
        TEXTURE = 0x10,
        FILTER = 0x20,
        EMITTER = 0x40,
        RECEIVER = 0x80,
        PROCEDURAL = 0x100,
        PRESET_MATERIAL = 0x200,
        PRESET_BRUSH = 0x400,
        PRESET_PARTICLE = 0x800,
        PRESET_TOOL = 0x1000,
        SHADER = 0x2000,
        PRESET_EXPORT = 0x4000,
        GENERATOR = 0x8000,
        PRESET_LAYERS = 0x10000,
        PRESET_MASK = 0x20000,
        LUT = 0x40000,
        ANY_USAGE = 0xFFFFFFFF,
    };
    Q_ENUM(Usage)
    Q_DECLARE_FLAGS(Usages, Usage)
    Q_FLAG(Usages)

    AbstractResource(const QString& name, const QByteArray& version);
    ~AbstractResource() override;

    // ---- life
    // Runs the kind's one-time preparation until it succeeds once.
    bool initialize();
    bool isInitialized() const { return m_initialized.load(); }

    // The caller holds the content lock for writing (ResourceLocker, loader).
    void load();
    // Refused (false) for a resource that is not loaded or is pinned.
    bool unload();
    bool isLoaded() const { return m_loaded.load(); }
    void pinLoaded() { m_pinCount.fetch_add(1); }
    void unpinLoaded() { m_pinCount.fetch_sub(1); }
    int pinCount() const { return m_pinCount.load(); }
    // Bytes the content held after the last load or unload.
    std::int64_t memorySize() const { return m_memorySize.load(); }

    // Loads on the "Loading Thread"; the member (a SLOT or SIGNAL signature
    // taking one Zdk::WeakResourcePtr, or none) is invoked on the receiver
    // once the load ran. Nothing loads for a resource without owner.
    void requestLoad(QObject* receiver = nullptr, const char* member = nullptr);

    // ---- the content lock; -1 waits without limit, 0 only tries
    bool tryLockForRead(int timeoutMs = -1);
    bool tryLockForWrite(int timeoutMs = -1);
    void unlock();

    // ---- identity
    QString name() const;
    void rename(const QString& name);
    // The kind's label, else the last "/"-separated part of the name.
    QString guiName() const;
    QByteArray version() const;
    void setVersion(const QByteArray& version);
    ResourceContext* context() const { return m_context.load(); }
    // Sets the context when it has none and tells the manager.
    void attachToContext(ResourceContext* context);
    bool isOutdated() const { return m_outdated.load(); }
    // Spreads to every descendant resource.
    void setOutdated(bool outdated);
    bool isRegistered() const { return m_registered.load(); }
    void setRegistered(bool registered) { m_registered.store(registered); }

    // ---- meta data
    QVariant metaData(const ResourceMetaData::Key& key, const QVariant& defaultValue = {}) const;
    bool setMetaData(const ResourceMetaData::Key& key, const QVariant& value);
    bool hasMetaData(const ResourceMetaData::Key& key) const;
    // The kind's block, read from the resource's storage on first use.
    ResourceMetaData* loadedMetaDataBlock() const;
    void visitMetaData(const ResourceMetaData::Visitor& visitor) const;
    bool isFavorite() const;
    bool setFavorite(bool favorite);
    Usages usages() const;
    bool setUsage(Usages usage);
    // copyMetaDataFrom, only when the other resource is exactly of this class.
    void copyMetaDataFromSameKind(AbstractResource* other);

    // ---- structure
    // Every descendant object that is a resource.
    QList<AbstractResource*> childResources() const;
    // The descendants whose root is this resource.
    QList<AbstractResource*> ownedChildResources() const;
    AbstractResource* parentResource() const;

    // ---- saving (AbstractResourceSaving.cpp); every failure throws save_resource_error
    // Writes the content and meta data to the destination; returns where.
    FileUrl saveAs(const FileUrl& destination, const ResourceSaveOptions& options = {});
    // saveAs, then relocate to where it was written.
    FileUrl moveTo(const FileUrl& destination, const ResourceSaveOptions& options = {});
    // Writes the content under the write lock, then the meta data without
    // the keys the patterns match, and relocates to the destination.
    FileUrl saveAndRelocate(const FileUrl& destination, const QList<QRegularExpression>& keys = {});
    // Stores the version under "resources/<version>" of the archive unless it
    // is there, writes the meta data, and relocates there.
    FileUrl storeInArchive(AbstractArchive* archive, const ResourceSaveOptions& options = {});
    // The same without relocating.
    FileUrl copyToArchive(AbstractArchive* archive, const ResourceSaveOptions& options = {});
    // Relocates to "resources/<version>" of the archive without writing.
    void relocateToArchive(AbstractArchive* archive);
    bool metaDataNeedsSaving(const FileUrl& url, const QList<QRegularExpression>& keyFilters) const;
    void writeMetaDataTo(const FileUrl& url, const QList<QRegularExpression>& keyFilters);
    // Writes changed meta data to the resource's own storage, then its children's.
    void saveMetaData(const QList<QRegularExpression>& keyFilters = {});
    bool canStoreMetaData() const;

    // ---- what kinds supply
    virtual std::int64_t memoryUsage() const = 0;
    virtual QReadWriteLock* contentLock() = 0;
    virtual bool openStorage(const FileUrl& url);
    virtual void closeStorage(const FileUrl& url);
    virtual void saveTo(const FileUrl& url, const QString& format);
    // Suffix: that of the version read as a file name; format: empty.
    virtual void fileFormat(QString& suffix, QString& format) const;
    virtual void relocate(const FileUrl& url);
    // The kind's meta-data block; null when the kind keeps no meta data.
    virtual ResourceMetaData* metaDataBlock() const = 0;
    virtual bool hasOwnMetaData(const ResourceMetaData::Key& key) const;
    virtual QVariant ownMetaData(const ResourceMetaData::Key& key) const;
    // Where the content is stored; a null override means the resource's own.
    virtual FileUrl sourceUrl(const FileUrl& overrideUrl) const = 0;
    virtual bool isSourceWritable() const;
    // The key under which a key is kept in the block.
    virtual ResourceMetaData::Key metaDataKey(const ResourceMetaData::Key& key) const;
    virtual void restoreStoredMetaData(ResourceMetaData::ValueMap& updates, QSet<QString>& unversioned,
                                       const ResourceMetaData::ValueMap& stored, const QSet<QString>& registry,
                                       bool sameVersion, bool hasStoredVersion);
    virtual void copyMetaDataFrom(AbstractResource* other);
    virtual void saveChildrenMetaData(const QList<QRegularExpression>& keyFilters);
    virtual Usages supportedUsages() const = 0;
    virtual void metaDataChanged(const ResourceMetaData::Key& key);
    // The top resource (a brush gives its brush file).
    virtual AbstractResource* rootResource();
    // Sets the context once; false when it was set already.
    virtual bool setContext(ResourceContext* context);
    virtual QString kindLabel() const;
    virtual QJsonDocument metadataJson() const;

signals:
    void aboutToLoad(Zdk::WeakResourcePtr resource);
    void loaded(Zdk::WeakResourcePtr resource);
    void unloaded(Zdk::WeakResourcePtr resource);
    // After every successful lock of the content.
    void touched(Zdk::WeakResourcePtr resource);

protected:
    virtual bool doInitialize();
    virtual void doLoad() = 0;
    virtual void doUnload() = 0;

private:
    friend void ResourceOwnership::adopt(AbstractResource*, const std::shared_ptr<OwnerBlock>&);

    void emitIfOwned(void (AbstractResource::*signal)(Zdk::WeakResourcePtr));
    FileUrl storeCopy(AbstractArchive* archive, const ResourceSaveOptions& options, bool relocateAfter);

    mutable QReadWriteLock m_nameLock; // the object name and the version
    QByteArray m_version;
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_initialized{false};
    std::atomic<std::int64_t> m_memorySize{0};
    std::atomic<ResourceContext*> m_context{nullptr};
    std::atomic<int> m_pinCount{0};
    std::atomic<bool> m_outdated{false};
    std::atomic<bool> m_registered{false};
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AbstractResource::Usages)

} // namespace Zdk
