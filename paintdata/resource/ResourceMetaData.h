#pragma once
// The facts a resource keeps about itself outside its content (category,
// keywords, usage, custom preview, place on a shelf, origin): a small typed
// store per resource with its own lock. It loads lazily from the meta-data
// entry that the resource's archive keeps beside the resource's file, writes
// back only when a store lacks what it holds, and keeps three kinds of keys
// apart: values of one version, values that stay whatever the version, and
// values that are never written.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

namespace Zdk {

class FileUrl;

class ResourceMetaData
{
public:
    enum Scope : int {
        Unversioned = 0, // written; valid whatever the resource's version
        Versioned = 1,   // written; belongs to one version of the resource
        Transient = 2,   // never written
    };

    // A key: its name, scope and the revision of its value format (-1 none).
    // Constructing an unversioned key records its name as unversioned for
    // the whole process.
    struct Key
    {
        Key() = default;
        Key(const QString& name, int scope, int revision = -1);
        QString name;
        int scope = Transient;
        int revision = -1;
    };

    struct VersionedValue
    {
        QVariant value;
        int revision = -1;
    };
    using ValueMap = QMap<QString, VersionedValue>;

    // Called once while a store is read, under the block's write lock: the
    // updates to apply (filled by the hook), the unversioned names read from
    // the store (the hook may change them), the stored values, the process's
    // unversioned names, whether the stored version equals the block's and
    // whether the store had a version at all. The hook must not call the block.
    using RestoreHook = std::function<void(ValueMap& updates, QSet<QString>& unversioned, const ValueMap& stored,
                                           const QSet<QString>& registry, bool sameVersion, bool hasStoredVersion)>;
    using Visitor = std::function<void(const QString& name, int scope, int revision, const QVariant& value)>;

    static std::unique_ptr<ResourceMetaData> create(const QByteArray& version);

    explicit ResourceMetaData(const QByteArray& version);

    // Invalid when absent or stored under another revision of the key.
    QVariant value(const Key& key) const;
    // An invalid value removes the key; a key with a null name is ignored.
    void setValue(const Key& key, const QVariant& value);
    // A new version drops the versioned values.
    void setVersion(const QByteArray& version);
    QByteArray version() const;

    // Reads the store at the URL once; an invalid URL does nothing.
    void load(const FileUrl& source, const RestoreHook& hook);
    bool isLoaded() const;
    // Whether the store at the target lacks the persistable values that the
    // exclusion patterns keep.
    bool needsSave(const FileUrl& target, const QList<QRegularExpression>& exclusions) const;
    void save(const FileUrl& target, const QList<QRegularExpression>& exclusions);
    // The names of every value that is not transient.
    QSet<QString> persistableKeys() const;
    // Visits a snapshot of the values in name order, without holding the lock.
    void forEach(const Visitor& visitor) const;
    std::int64_t memoryUsage() const;

private:
    struct Value
    {
        QVariant value;
        int scope = Transient;
        int revision = -1;
    };

    QSet<QString> persistableKeysLocked() const;
    QSet<QString> gatheredKeysLocked(const QList<QRegularExpression>& exclusions) const;
    bool needsSaveLocked(const FileUrl& target, const QSet<QString>& gathered) const;

    mutable QReadWriteLock m_lock;
    QMap<QString, Value> m_values;
    QByteArray m_version;
    QString m_source;
    QHash<QString, QSet<QString>> m_synced;
};

// Names of every key constructed with the unversioned scope.
QSet<QString> unversionedMetaDataKeys();

// The keys the resource system itself reads and writes.
namespace MetaDataKeys {
extern const ResourceMetaData::Key ResourceCategory;      // "resource_category"
extern const ResourceMetaData::Key CustomPreview;         // "custom-preview"
extern const ResourceMetaData::Key Favorite;              // "favorite"
extern const ResourceMetaData::Key InternalOrigin;        // "resource_internal_origin"
extern const ResourceMetaData::Key Keywords;              // "resource_keywords"
extern const ResourceMetaData::Key RelativeShelfPath;     // "relative_shelf_path"
extern const ResourceMetaData::Key Usage;                 // "resource_usage"
extern const ResourceMetaData::Key OriginUrl;             // "originUrl"
extern const ResourceMetaData::Key ShelfAnalyticsName;    // "SHELF_ANALYTICS_NAME"
extern const ResourceMetaData::Key ShelfImportOriginUrl;  // "SHELF_IMPORT_ORIGIN_URL"
extern const ResourceMetaData::Key ShelfImportUuid;       // "SHELF_IMPORT_UUID"
} // namespace MetaDataKeys

} // namespace Zdk

Q_DECLARE_METATYPE(Zdk::ResourceMetaData::Key)
