#include "paintdata/resource/AbstractResource.h"

#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourcesLoader.h"
#include "paintdata/resource/ResourcesManager_.h"

#include <QFileInfo>
#include <QImage>
#include <QReadLocker>
#include <QWriteLocker>

namespace Zdk {

AbstractResource::AbstractResource(const QString& name, const QByteArray& version) : m_version(version)
{
    setObjectName(name.trimmed());
}

AbstractResource::~AbstractResource()
{
    // A resource deleted while registered (by its QObject parent) must not
    // stay in the registry, and weak users must not reach what is left of it.
    if (OwnerBlock* block = ownerBlock())
        block->expired.store(true);
    if (m_registered.load())
        ResourcesManager_::instance().unregisterResource(this);
}

void AbstractResource::emitIfOwned(void (AbstractResource::*signal)(Zdk::WeakResourcePtr))
{
    if (hasOwner())
        (this->*signal)(selfReference());
}

// ---- life

bool AbstractResource::initialize()
{
    if (m_initialized.load())
        return true;
    if (!doInitialize())
        return false;
    m_initialized.exchange(true);
    return true;
}

bool AbstractResource::doInitialize()
{
    return true;
}

void AbstractResource::load()
{
    if (m_loaded.load())
        return;
    emitIfOwned(&AbstractResource::aboutToLoad);
    doLoad();
    m_memorySize.store(memoryUsage());
    m_loaded.exchange(true);
    emitIfOwned(&AbstractResource::loaded);
}

bool AbstractResource::unload()
{
    if (!m_loaded.load() || m_pinCount.load() > 0)
        return false;
    m_loaded.exchange(false);
    doUnload();
    m_memorySize.store(memoryUsage());
    emitIfOwned(&AbstractResource::unloaded);
    return true;
}

void AbstractResource::requestLoad(QObject* receiver, const char* member)
{
    WeakResourcePtr self;
    if (hasOwner()) {
        // An expired block gives the loader nothing to load.
        if (ResourceHold<AbstractResource> held = selfReference().lock())
            self = selfReference();
    }
    ResourcesManager_::instance().loader()->load(self, receiver, member);
}

bool AbstractResource::tryLockForRead(int timeoutMs)
{
    if (!contentLock()->tryLockForRead(timeoutMs))
        return false;
    emitIfOwned(&AbstractResource::touched);
    return true;
}

bool AbstractResource::tryLockForWrite(int timeoutMs)
{
    if (!contentLock()->tryLockForWrite(timeoutMs))
        return false;
    emitIfOwned(&AbstractResource::touched);
    return true;
}

void AbstractResource::unlock()
{
    contentLock()->unlock();
}

// ---- identity

QString AbstractResource::name() const
{
    QReadLocker locker(&m_nameLock);
    return objectName();
}

void AbstractResource::rename(const QString& name)
{
    QString previous;
    {
        QWriteLocker locker(&m_nameLock);
        previous = objectName();
        setObjectName(name.trimmed());
    }
    ResourcesManager_::instance().notifyResourceRenamed(this, previous);
}

QString AbstractResource::guiName() const
{
    const QString label = kindLabel();
    if (!label.isEmpty())
        return label;
    return name().section(QLatin1Char('/'), -1);
}

QByteArray AbstractResource::version() const
{
    QReadLocker locker(&m_nameLock);
    return m_version;
}

void AbstractResource::setVersion(const QByteArray& version)
{
    {
        QWriteLocker locker(&m_nameLock);
        if (version == m_version)
            return;
        m_version = version;
    }
    if (ResourceMetaData* block = metaDataBlock())
        block->setVersion(version);
}

bool AbstractResource::setContext(ResourceContext* context)
{
    ResourceContext* previous = m_context.exchange(context);
    if (previous == context)
        return false;
    if (previous == nullptr)
        return true;
    m_context.exchange(previous);
    return false;
}

void AbstractResource::attachToContext(ResourceContext* context)
{
    if (setContext(context))
        ResourcesManager_::instance().notifyContextChanged(this);
}

void AbstractResource::setOutdated(bool outdated)
{
    if (m_outdated.load() != outdated) {
        m_outdated.exchange(outdated);
        ResourcesManager_::instance().notifyOutdatedStateChanged(this);
    }
    for (AbstractResource* child : childResources())
        child->setOutdated(outdated);
}

// ---- meta data

ResourceMetaData* AbstractResource::loadedMetaDataBlock() const
{
    ResourceMetaData* block = metaDataBlock();
    if (block && !block->isLoaded()) {
        auto* self = const_cast<AbstractResource*>(this);
        block->load(sourceUrl({}), [self](ResourceMetaData::ValueMap& updates, QSet<QString>& unversioned,
                                          const ResourceMetaData::ValueMap& stored, const QSet<QString>& registry,
                                          bool sameVersion, bool hasStoredVersion) {
            self->restoreStoredMetaData(updates, unversioned, stored, registry, sameVersion, hasStoredVersion);
        });
    }
    return block;
}

QVariant AbstractResource::metaData(const ResourceMetaData::Key& key, const QVariant& defaultValue) const
{
    if (hasOwnMetaData(key))
        return ownMetaData(key);
    ResourceMetaData* block = loadedMetaDataBlock();
    if (!block)
        return {};
    const QVariant value = block->value(metaDataKey(key));
    return value.isValid() ? value : defaultValue;
}

bool AbstractResource::setMetaData(const ResourceMetaData::Key& key, const QVariant& value)
{
    if (hasOwnMetaData(key))
        return false;
    ResourceMetaData* block = loadedMetaDataBlock();
    if (!block)
        return false;
    block->setValue(metaDataKey(key), value);
    metaDataChanged(key);
    return true;
}

bool AbstractResource::hasMetaData(const ResourceMetaData::Key& key) const
{
    return metaData(key, {}).isValid();
}

void AbstractResource::visitMetaData(const ResourceMetaData::Visitor& visitor) const
{
    if (ResourceMetaData* block = loadedMetaDataBlock())
        block->forEach(visitor);
}

bool AbstractResource::isFavorite() const
{
    return hasMetaData(MetaDataKeys::Favorite);
}

bool AbstractResource::setFavorite(bool favorite)
{
    return setMetaData(MetaDataKeys::Favorite, favorite ? QVariant(true) : QVariant());
}

AbstractResource::Usages AbstractResource::usages() const
{
    const QVariant stored = metaData(MetaDataKeys::Usage, {});
    if (!stored.isValid())
        return supportedUsages();
    return Usages(static_cast<unsigned int>(stored.toULongLong())) & supportedUsages();
}

bool AbstractResource::setUsage(Usages usage)
{
    if (hasOwnMetaData(MetaDataKeys::Usage))
        return false;
    const QVariant stored = metaData(MetaDataKeys::Usage, {});
    const auto bits = static_cast<unsigned int>(usage);
    if (stored.isValid() && static_cast<unsigned int>(stored.toULongLong()) == bits)
        return true;
    if (!(usage & supportedUsages()))
        return false;
    ResourceMetaData* block = loadedMetaDataBlock();
    if (!block)
        return false;
    // Widened with its sign, so that ANY_USAGE reads back as all ones.
    block->setValue(metaDataKey(MetaDataKeys::Usage),
                    QVariant::fromValue(static_cast<qulonglong>(static_cast<qint64>(static_cast<qint32>(bits)))));
    metaDataChanged(MetaDataKeys::Usage);
    return true;
}

void AbstractResource::copyMetaDataFrom(AbstractResource* other)
{
    if (!other)
        return;
    const QVariant otherUsage = other->metaData(MetaDataKeys::Usage, {});
    if (otherUsage.isValid()) {
        Usages usage(static_cast<unsigned int>(otherUsage.toULongLong()));
        const QVariant own = metaData(MetaDataKeys::Usage, {});
        if (own.isValid())
            usage |= Usages(static_cast<unsigned int>(own.toULongLong()));
        setUsage(usage);
    }
    const QImage preview = other->metaData(MetaDataKeys::CustomPreview, {}).value<QImage>();
    ResourceMetaData* block = loadedMetaDataBlock();
    if (!preview.isNull() && !hasOwnMetaData(MetaDataKeys::CustomPreview) && block) {
        block->setValue(metaDataKey(MetaDataKeys::CustomPreview), preview);
        metaDataChanged(MetaDataKeys::CustomPreview);
    }
    if (!metaData(MetaDataKeys::RelativeShelfPath, {}).isValid()) {
        const QString path = other->metaData(MetaDataKeys::RelativeShelfPath, {}).toString();
        if (!path.isEmpty() && !hasOwnMetaData(MetaDataKeys::RelativeShelfPath) && block) {
            block->setValue(metaDataKey(MetaDataKeys::RelativeShelfPath), path);
            metaDataChanged(MetaDataKeys::RelativeShelfPath);
        }
    }
}

void AbstractResource::copyMetaDataFromSameKind(AbstractResource* other)
{
    if (other && other->metaObject() == metaObject())
        copyMetaDataFrom(other);
}

// ---- structure

QList<AbstractResource*> AbstractResource::childResources() const
{
    return findChildren<AbstractResource*>(QString(), Qt::FindChildrenRecursively);
}

QList<AbstractResource*> AbstractResource::ownedChildResources() const
{
    QList<AbstractResource*> owned;
    for (AbstractResource* child : childResources()) {
        if (child->rootResource() == this)
            owned.append(child);
    }
    return owned;
}

AbstractResource* AbstractResource::parentResource() const
{
    return qobject_cast<AbstractResource*>(parent());
}

// ---- defaults of the kinds' operations

bool AbstractResource::openStorage(const FileUrl&)
{
    return true;
}

void AbstractResource::closeStorage(const FileUrl&) {}

void AbstractResource::saveTo(const FileUrl&, const QString&)
{
    // A kind without storage must not be reported as written.
    throw save_resource_error("resource kind cannot be saved");
}

void AbstractResource::fileFormat(QString& suffix, QString& format) const
{
    suffix = QFileInfo(QString::fromLatin1(version())).suffix();
    format.clear();
}

void AbstractResource::relocate(const FileUrl&) {}

bool AbstractResource::hasOwnMetaData(const ResourceMetaData::Key&) const
{
    return false;
}

QVariant AbstractResource::ownMetaData(const ResourceMetaData::Key&) const
{
    return {};
}

bool AbstractResource::isSourceWritable() const
{
    return sourceUrl({}).isWritable();
}

ResourceMetaData::Key AbstractResource::metaDataKey(const ResourceMetaData::Key& key) const
{
    return key;
}

void AbstractResource::restoreStoredMetaData(ResourceMetaData::ValueMap&, QSet<QString>&,
                                             const ResourceMetaData::ValueMap&, const QSet<QString>&, bool, bool)
{
}

void AbstractResource::saveChildrenMetaData(const QList<QRegularExpression>&) {}

void AbstractResource::metaDataChanged(const ResourceMetaData::Key& key)
{
    ResourcesManager_::instance().notifyMetaDataUpdated(this, key);
}

AbstractResource* AbstractResource::rootResource()
{
    return this;
}

QString AbstractResource::kindLabel() const
{
    return {};
}

QJsonDocument AbstractResource::metadataJson() const
{
    return {};
}

} // namespace Zdk
