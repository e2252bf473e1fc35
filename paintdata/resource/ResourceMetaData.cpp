#include "paintdata/resource/ResourceMetaData.h"

#include "paintdata/resource/ClearResourcesMetadata.h"
#include "paintdata/resource/FileUrl.h"
#include "zdkqt/DebugStreams.h"

#include <QImage>
#include <QReadLocker>
#include <QStringList>
#include <QUrl>
#include <QWriteLocker>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Meta Data");
const QString kVersionSuffix = QStringLiteral("_version");
const QString kResourceVersion = QStringLiteral("resource_version");
const QString kLocalUnversionedKeys = QStringLiteral("local_unversioned_keys");

struct UnversionedRegistry
{
    QReadWriteLock lock;
    QSet<QString> names;
};

UnversionedRegistry& unversionedRegistry()
{
    static UnversionedRegistry registry;
    return registry;
}

bool excluded(const QString& name, const QList<QRegularExpression>& exclusions)
{
    for (const QRegularExpression& pattern : exclusions) {
        if (pattern.match(name).hasMatch())
            return true;
    }
    return false;
}

// The store a URL names, as the key of the synced sets.
QString storeText(const FileUrl& url)
{
    return url.resolvedUrl().toString();
}

std::int64_t valueSize(const QVariant& value)
{
    const int type = value.userType();
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::SChar:
    case QMetaType::QVector3D:
        return QMetaType::sizeOf(type);
    case QMetaType::QString:
        return value.toString().toUtf8().size();
    case QMetaType::QByteArray:
        return value.toByteArray().size();
    case QMetaType::QStringList:
    case QMetaType::QUrl:
        return value.toString().toUtf8().size();
    case QMetaType::QImage:
        return value.value<QImage>().sizeInBytes();
    default:
        if (type < QMetaType::User)
            dbgError(kChannel) << QStringLiteral("Type %1 (%2) size couldn't be computed")
                                      .arg(type)
                                      .arg(QString::fromLatin1(QMetaType::typeName(type)));
        return 0;
    }
}

} // namespace

ResourceMetaData::Key::Key(const QString& name, int scope, int revision)
    : name(name), scope(scope), revision(revision)
{
    if (scope == Unversioned) {
        UnversionedRegistry& registry = unversionedRegistry();
        QWriteLocker locker(&registry.lock);
        registry.names.insert(name);
    }
}

QSet<QString> unversionedMetaDataKeys()
{
    UnversionedRegistry& registry = unversionedRegistry();
    QReadLocker locker(&registry.lock);
    return registry.names;
}

std::unique_ptr<ResourceMetaData> ResourceMetaData::create(const QByteArray& version)
{
    return std::make_unique<ResourceMetaData>(version);
}

ResourceMetaData::ResourceMetaData(const QByteArray& version) : m_version(version) {}

QVariant ResourceMetaData::value(const Key& key) const
{
    QReadLocker locker(&m_lock);
    const Value entry = m_values.value(key.name);
    return entry.revision == key.revision ? entry.value : QVariant();
}

void ResourceMetaData::setValue(const Key& key, const QVariant& value)
{
    if (key.name.isNull())
        return;
    QWriteLocker locker(&m_lock);
    const Value present = m_values.value(key.name);
    if (present.value == value)
        return;
    if (value.isValid())
        m_values.insert(key.name, Value{value, key.scope, key.revision});
    else
        m_values.remove(key.name);
    if (key.scope != Transient) {
        for (QSet<QString>& names : m_synced)
            names.remove(key.name);
    }
}

void ResourceMetaData::setVersion(const QByteArray& version)
{
    QWriteLocker locker(&m_lock);
    if (version == m_version)
        return;
    m_version = version;
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (it->scope == Versioned)
            it = m_values.erase(it);
        else
            ++it;
    }
    const QSet<QString> persistable = persistableKeysLocked();
    for (QSet<QString>& names : m_synced)
        names.intersect(persistable);
}

QByteArray ResourceMetaData::version() const
{
    QReadLocker locker(&m_lock);
    return m_version;
}

void ResourceMetaData::load(const FileUrl& source, const RestoreHook& hook)
{
    // A resource URL needs a context; an archive URL stands on its own.
    if (!source.isValid() && (source.url().isRelative() || !source.url().isValid()))
        return;
    QWriteLocker locker(&m_lock);
    if (!m_source.isEmpty()) {
        dbgWarning(kChannel) << "Meta data already loaded" << m_source;
        return;
    }
    QVariantMap stored = source.storedMetaData();
    const QByteArray storedVersion = stored.take(kResourceVersion).toByteArray();
    const QStringList localUnversioned = stored.take(kLocalUnversionedKeys).toStringList();
    const QSet<QString> storedUnversioned(localUnversioned.begin(), localUnversioned.end());
    const QSet<QString> registry = unversionedMetaDataKeys();

    if (clearResourcesMetadataRequested()) {
        for (auto it = stored.begin(); it != stored.end();) {
            QString name = it.key();
            if (name.endsWith(kVersionSuffix))
                name.chop(kVersionSuffix.size());
            if (!storedUnversioned.contains(name) && !registry.contains(name))
                it = stored.erase(it);
            else
                ++it;
        }
    }

    QHash<QString, int> revisions;
    for (auto it = stored.begin(); it != stored.end();) {
        if (it.key().endsWith(kVersionSuffix)) {
            revisions.insert(it.key().chopped(kVersionSuffix.size()), it.value().toInt());
            it = stored.erase(it);
        } else {
            ++it;
        }
    }
    ValueMap storedValues;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        storedValues.insert(it.key(), VersionedValue{it.value(), revisions.value(it.key(), -1)});

    const bool sameVersion = storedVersion == m_version;
    const bool hasStoredVersion = !storedVersion.isEmpty();
    ValueMap updates;
    QSet<QString> unversioned = storedUnversioned;
    if (hook)
        hook(updates, unversioned, storedValues, registry, sameVersion, hasStoredVersion);

    bool changed = !updates.isEmpty();
    for (auto it = storedValues.cbegin(); it != storedValues.cend(); ++it) {
        const QString& name = it.key();
        const bool isUnversioned = unversioned.contains(name) || registry.contains(name);
        if (sameVersion || isUnversioned) {
            m_values.insert(name, Value{it->value, isUnversioned ? Unversioned : Versioned, it->revision});
            if (unversioned.contains(name) != storedUnversioned.contains(name))
                changed = true;
        } else {
            changed = true;
        }
    }
    for (auto it = updates.cbegin(); it != updates.cend(); ++it) {
        const bool isUnversioned = unversioned.contains(it.key()) || registry.contains(it.key());
        if (it->value.isValid())
            m_values.insert(it.key(), Value{it->value, isUnversioned ? Unversioned : Versioned, it->revision});
        else
            m_values.remove(it.key());
    }

    m_synced.clear();
    const QString text = storeText(source);
    if (!changed)
        m_synced.insert(text, persistableKeysLocked());
    m_source = text.isEmpty() ? QStringLiteral("?") : text;
}

bool ResourceMetaData::isLoaded() const
{
    QReadLocker locker(&m_lock);
    return !m_source.isEmpty();
}

QSet<QString> ResourceMetaData::persistableKeysLocked() const
{
    QSet<QString> names;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (it->scope != Transient)
            names.insert(it.key());
    }
    return names;
}

QSet<QString> ResourceMetaData::persistableKeys() const
{
    QReadLocker locker(&m_lock);
    return persistableKeysLocked();
}

QSet<QString> ResourceMetaData::gatheredKeysLocked(const QList<QRegularExpression>& exclusions) const
{
    QSet<QString> gathered;
    for (const QString& name : persistableKeysLocked()) {
        if (!excluded(name, exclusions))
            gathered.insert(name);
    }
    return gathered;
}

bool ResourceMetaData::needsSaveLocked(const FileUrl& target, const QSet<QString>& gathered) const
{
    const auto synced = m_synced.constFind(storeText(target));
    const bool inStep = synced != m_synced.cend() && *synced == gathered;
    return !inStep || !target.hasStoredMetaData();
}

bool ResourceMetaData::needsSave(const FileUrl& target, const QList<QRegularExpression>& exclusions) const
{
    QReadLocker locker(&m_lock);
    return needsSaveLocked(target, gatheredKeysLocked(exclusions));
}

void ResourceMetaData::save(const FileUrl& target, const QList<QRegularExpression>& exclusions)
{
    // Exclusive for the whole save: recording what a store holds must not
    // interleave with another save's recording.
    QWriteLocker locker(&m_lock);
    const QSet<QString> gathered = gatheredKeysLocked(exclusions);
    if (!needsSaveLocked(target, gathered))
        return;
    const QSet<QString> registry = unversionedMetaDataKeys();
    QVariantMap map;
    QStringList localUnversioned;
    for (const QString& name : gathered) {
        const Value& entry = m_values[name];
        map.insert(name, entry.value);
        if (entry.revision != -1)
            map.insert(name + kVersionSuffix, entry.revision);
        if (entry.scope == Unversioned && !registry.contains(name))
            localUnversioned.append(name);
    }
    map.insert(kResourceVersion, m_version);
    map.insert(kLocalUnversionedKeys, localUnversioned);
    target.writeStoredMetaData(map);
    m_synced.insert(storeText(target), gathered);
}

void ResourceMetaData::forEach(const Visitor& visitor) const
{
    if (!visitor)
        return;
    QMap<QString, Value> snapshot;
    {
        QReadLocker locker(&m_lock);
        snapshot = m_values;
    }
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        visitor(it.key(), it->scope, it->revision, it->value);
}

std::int64_t ResourceMetaData::memoryUsage() const
{
    QWriteLocker locker(&m_lock);
    std::int64_t total = 0;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        total += valueSize(it->value) + it.key().toUtf8().size() + 8;
    return total;
}

namespace MetaDataKeys {
const ResourceMetaData::Key ResourceCategory(QStringLiteral("resource_category"), ResourceMetaData::Versioned);
const ResourceMetaData::Key CustomPreview(QStringLiteral("custom-preview"), ResourceMetaData::Unversioned);
const ResourceMetaData::Key Favorite(QStringLiteral("favorite"), ResourceMetaData::Transient);
const ResourceMetaData::Key InternalOrigin(QStringLiteral("resource_internal_origin"), ResourceMetaData::Versioned);
const ResourceMetaData::Key Keywords(QStringLiteral("resource_keywords"), ResourceMetaData::Versioned, 0);
const ResourceMetaData::Key RelativeShelfPath(QStringLiteral("relative_shelf_path"), ResourceMetaData::Unversioned);
const ResourceMetaData::Key Usage(QStringLiteral("resource_usage"), ResourceMetaData::Unversioned);
const ResourceMetaData::Key OriginUrl(QStringLiteral("originUrl"), ResourceMetaData::Unversioned);
const ResourceMetaData::Key ShelfAnalyticsName(QStringLiteral("SHELF_ANALYTICS_NAME"), ResourceMetaData::Versioned);
const ResourceMetaData::Key ShelfImportOriginUrl(QStringLiteral("SHELF_IMPORT_ORIGIN_URL"),
                                                 ResourceMetaData::Unversioned);
const ResourceMetaData::Key ShelfImportUuid(QStringLiteral("SHELF_IMPORT_UUID"), ResourceMetaData::Unversioned);
} // namespace MetaDataKeys

} // namespace Zdk
