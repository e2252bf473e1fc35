#include "paintdata/preset/DataPreset.h"

#include "paintdata/DataException.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/SubArchive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/HashVisitor.h"
#include "paintdata/preset/PresetDataCache.h"
#include "paintdata/resource/ClearResourcesMetadata.h"
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourceKinds.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourceLocker.h"
#include "paintdata/resource/ResourceUrlConverter.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/QIODeviceStream.h"

#include <QBuffer>
#include <QRegExp>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

namespace Zdk {

namespace {

const QString logChannel = QStringLiteral("Data Preset");

enum class Origin { Archive = 0, Creator = 1 };

void reportDataException(const char* where, const DataException& error)
{
    dbgError(logChannel) << where << error.what();
}

} // namespace

struct DataPreset::Private
{
    QReadWriteLock lock;
    std::unique_ptr<AbstractArchive> storage;
    std::unique_ptr<AbstractArchive> saveTarget;
    ResourceContext* resourceContext = nullptr;
    std::unique_ptr<DataContext> dataContext = std::make_unique<DataContext>();
    std::vector<Owner<AbstractResource>> embedded;
    std::atomic<bool> upgraded{false};
    std::int64_t memoryUsage = 0;
    std::unique_ptr<PresetDataCache> cache;
    mutable std::unique_ptr<ResourceMetaData> metaData;
    Origin origin = Origin::Archive;
};

QByteArray DataPreset::versionMarker()
{
    return QByteArray("compute_preset_version_at_initialization", 41);
}

QByteArray DataPreset::newUuid()
{
    for (;;) {
        const QByteArray text = QUuid::createUuid().toByteArray();
        const QByteArray uuid = text.mid(1, text.size() - 2);
        if (!ResourcesManager_::instance().hasContext(QString::fromLatin1(uuid), true))
            return uuid;
    }
}

std::unique_ptr<AbstractArchive> openPresetArchive(const QUrl& url, ArchiveAccessMode mode)
{
    AbstractArchive* container = AbstractArchive::findArchive(url);
    std::unique_ptr<AbstractArchive> archive;
    if (dynamic_cast<Hdf5Archive*>(container)) {
        // A preset inside a project uses the project's stored resources.
        auto sub = std::make_unique<SubArchive>(url, container, ArchiveAccessMode::ReadWrite);
        sub->shareParentEntry(QStringLiteral("resources"));
        archive = std::move(sub);
    } else if (container && !url.isLocalFile()) {
        // A folder of an archive that is no file on disk (a memory archive).
        archive = std::make_unique<SubArchive>(url, container, mode);
    } else {
        if (mode == ArchiveAccessMode::ReadWrite && container && !container->isWritable(url))
            mode = ArchiveAccessMode::ReadOnly;
        archive = std::make_unique<Hdf5Archive>(url, mode);
    }
    if (!archive->registerArchive())
        return nullptr;
    return archive;
}

DataPreset::DataPreset(const QString& name, const Creator& creator, ResourceContext* parent)
    : AbstractResource(name, versionMarker()), d(std::make_unique<Private>())
{
    d->origin = Origin::Creator;
    setContext(parent);
    const QByteArray uuid = newUuid();
    d->resourceContext = ResourcesManager_::instance().createContext(QString::fromLatin1(uuid), nullptr, 0, parent);
    d->dataContext->setResourceContext(d->resourceContext);
    try {
        const Object root = creator(*d->dataContext);
        if (root.isValid()) {
            root.setPrimitive("uuid", Primitive(PaintData::ByteArray(uuid.toStdString())));
            d->dataContext->setRoot(root);
        }
    } catch (const DataException& error) {
        reportDataException(Q_FUNC_INFO, error);
    }
}

DataPreset::DataPreset(const QString& name, const QUrl& url, ResourceContext* parent, const QByteArray& version)
    : AbstractResource(name, version), d(std::make_unique<Private>())
{
    setContext(parent);
    d->storage = openPresetArchive(url, ArchiveAccessMode::ReadOnly);
}

DataPreset::~DataPreset()
{
    for (Owner<AbstractResource>& resource : d->embedded)
        resource.reset();
    if (d->resourceContext)
        ResourcesManager_::instance().destroyContext(d->resourceContext);
    d->cache.reset();
    d->dataContext.reset();
    d->saveTarget.reset();
    d->storage.reset();
}

PresetCodec DataPreset::codec() const
{
    PresetCodec codec;
    codec.storedVersion = [this](std::istream& stream) { return storedVersion(stream); };
    codec.decode = [this](std::istream& stream) { return readFromStream(stream); };
    codec.encode = [this](std::ostream& stream, const Object& root) { writeToStream(stream, root); };
    codec.hash = [this](const Object& root) { return structuralHash(root); };
    return codec;
}

Object DataPreset::contentOf(const Object& root) const
{
    return root.isValid() ? root.getObject(contentMemberName()) : Object();
}

Object DataPreset::rootData() const
{
    return isLoaded() ? d->dataContext->root() : Object();
}

QUrl DataPreset::storageUrl() const
{
    return d->storage ? d->storage->url() : QUrl();
}

bool DataPreset::wasUpgraded() const
{
    return d->upgraded.load();
}

ResourceContext* DataPreset::presetContext() const
{
    return d->resourceContext;
}

const std::vector<Owner<AbstractResource>>& DataPreset::embeddedResources() const
{
    return d->embedded;
}

QReadWriteLock* DataPreset::contentLock()
{
    return &d->lock;
}

ResourceMetaData* DataPreset::metaDataBlock() const
{
    if (!d->metaData)
        d->metaData = ResourceMetaData::create(version());
    return d->metaData.get();
}

void DataPreset::fillKindMetaData(const Object& root)
{
    fillMetaData([this](const ResourceMetaData::Key& key, const QVariant& value) { setMetaData(key, value); }, root);
}

std::int64_t DataPreset::memoryUsage() const
{
    return d->memoryUsage;
}

void DataPreset::fileFormat(QString& suffix, QString& format) const
{
    suffix = fileExtension();
    format.clear();
}

bool DataPreset::doInitialize()
{
    d->cache = std::make_unique<PresetDataCache>(currentVersion());
    if (d->origin == Origin::Creator) {
        d->memoryUsage = 100;
        const Object root = d->dataContext->root();
        try {
            if (root.isNull() || !isValid(contentOf(root), root))
                return false;
        } catch (const DataException& error) {
            reportDataException(Q_FUNC_INFO, error);
            return false;
        }
    } else {
        if (!d->storage)
            return false;
        PresetDataCache::ReadResult result = d->cache->read(*d->storage, codec());
        if (!result.ok) {
            const QUrl url = FileUrl::fromResource(*this).toUrl();
            archiveLogError(logChannel, QStringLiteral("Invalid preset %1").arg(url.toString(QUrl::RemoveQuery)));
            return false;
        }
        d->upgraded.exchange(result.upgraded);
        d->memoryUsage = result.size;
        result.context->setResourceContext(d->resourceContext);
        d->dataContext = std::move(result.context);
    }

    const Object root = d->dataContext->root();
    if (version() == versionMarker())
        setVersion(versionText(d->storage.get(), root));
    initializeFromRoot(root);
    if (d->origin == Origin::Creator || clearResourcesMetadataRequested())
        fillKindMetaData(root);
    return true;
}

void DataPreset::doLoad()
{
    if (d->resourceContext)
        return;
    const Object root = d->dataContext->root();
    try {
        const Primitive stored = root.getPrimitive("uuid");
        if (stored.type() != 16)
            throw DataException("DataPrimitive: type mismatch");
        const QByteArray text = QByteArray::fromStdString(stored.asString());
        QByteArray uuid = text;
        if (text.isEmpty()) {
            uuid = newUuid();
        } else if (ResourcesManager_::instance().hasContext(QString::fromLatin1(text), true)) {
            dbgWarning(logChannel) << "UUID collision detected! " << text;
            uuid = newUuid();
        }
        if (uuid != text)
            root.setPrimitive("uuid", Primitive(PaintData::ByteArray(uuid.toStdString())));
        d->resourceContext = ResourcesManager_::instance().createContext(QString::fromLatin1(uuid), d->storage.get(),
                                                                          0, context());
        d->dataContext->setResourceContext(d->resourceContext);
    } catch (const DataException& error) {
        reportDataException(Q_FUNC_INFO, error);
    }

    ResourceUrlConverter(ResourceUrlConverter::Absolute).applyTo(contentOf(root));

    if (!d->resourceContext || !d->storage)
        return;
    ArchiveDevice device(d->storage.get(), QUrl(QString::fromLatin1(presetTocEntry)), QIODevice::ReadOnly);
    if (!device.isOpen())
        return;
    ResourceList toc(d->resourceContext);
    toc.load(device.device());
    device.close();
    // Every listed resource must be stored in this preset's archive: a table
    // naming other places is refused whole rather than trusted in part.
    for (const QSet<QString>& urls : toc.entries()) {
        for (const QString& url : urls) {
            if (!isStoredResourceUrl(url, *d->storage)) {
                archiveLogError(logChannel, QStringLiteral("Preset %1 lists a resource outside of it: '%2'")
                                                .arg(name(), url));
                return;
            }
        }
    }
    createEmbeddedResources(toc, true);
}

void DataPreset::createEmbeddedResources(const ResourceList& toc, bool asChildren)
{
    std::vector<Owner<AbstractResource>> created = createListedResources(toc);
    for (Owner<AbstractResource>& resource : created) {
        if (asChildren)
            resource->setParent(this);
        d->embedded.push_back(std::move(resource));
    }
}

void DataPreset::doUnload()
{
    for (const Owner<AbstractResource>& resource : d->embedded) {
        ResourceLocker locker(ResourceLocker::WriteAndLoad{}, resource.get(), true, -1);
        if (locker.isLocked())
            resource->unload();
    }
}

FileUrl DataPreset::sourceUrl(const FileUrl& overrideUrl) const
{
    const QUrl base = overrideUrl.isNull() ? storageUrl() : overrideUrl.resolvedUrl();
    if (base.isEmpty())
        return {};
    return FileUrl(joinUrl(base, QUrl(QString::fromLatin1(presetEntryFirst))), nullptr);
}

bool DataPreset::isSourceWritable() const
{
    if (!d->storage)
        return false;
    if (AbstractArchive* container = AbstractArchive::findArchive(d->storage->url()))
        return container->isWritable(d->storage->url());
    return d->storage->isWritable(d->storage->url());
}

void DataPreset::saveChildrenMetaData(const QList<QRegularExpression>& keys)
{
    for (const Owner<AbstractResource>& resource : d->embedded)
        resource->saveMetaData(keys);
}

// ---- saving, relocation and content

QByteArray DataPreset::toBytes(AbstractArchive* archive, const Object& root,
                               const std::function<void(std::ostream&, const Object&)>& encode,
                               const char* extension, const char* contentMember)
{
    if (archive) {
        ArchiveDevice device(archive, QUrl(QString::fromLatin1(presetEntryFirst)), QIODevice::ReadOnly);
        if (device.isOpen()) {
            const QByteArray bytes = device->readAll();
            device.close();
            return presetVersionDigest(bytes, extension);
        }
    }
    std::unique_ptr<DataContext> copy = root.cloneToNewContext(0);
    const Object copyRoot = copy->root();
    ResourceUrlConverter(ResourceUrlConverter::MovedRelative).applyTo(copyRoot.getObject(contentMember));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(&buffer)};
        encode(stream, copyRoot);
        stream.flush();
    }
    return presetVersionDigest(bytes, extension);
}

std::uint64_t DataPreset::hashContent(const Object& object, const char* contentMember)
{
    try {
        DataContext context(object.context() ? object.context()->resourceContext() : nullptr);
        const Object copy = object.getObject(contentMember).clone(&context, 0);
        ResourceUrlConverter(ResourceUrlConverter::MovedRelative).applyTo(copy);
        return hashObject(copy, {QStringLiteral("*/uid")}, QRegExp::Wildcard);
    } catch (const DataException& error) {
        reportDataException(Q_FUNC_INFO, error);
        return 0;
    }
}

bool DataPreset::openStorage(const FileUrl& destination)
{
    const QUrl target = destination.isNull() ? storageUrl() : destination.resolvedUrl();
    if (!d->storage || target != d->storage->url()) {
        d->saveTarget.reset();
        d->saveTarget = openPresetArchive(target, ArchiveAccessMode::ReadWrite);
        return d->saveTarget && d->saveTarget->isWritable(d->saveTarget->url());
    }
    AbstractArchive* container = AbstractArchive::findArchive(target);
    if (!container || container->isWritable(target))
        d->storage->setAccessMode(ArchiveAccessMode::ReadWrite);
    return d->storage->isWritable(d->storage->url());
}

void DataPreset::closeStorage(const FileUrl&)
{
    if (d->storage)
        d->storage->setAccessMode(ArchiveAccessMode::ReadOnly);
    d->saveTarget.reset();
}

void DataPreset::saveTo(const FileUrl&, const QString&)
{
    AbstractArchive* archive = d->saveTarget ? d->saveTarget.get() : d->storage.get();
    if (!archive)
        throw save_resource_error("can't save preset to null archive");
    const Object root = rootData();
    if (root.isNull() || contentOf(root).isNull())
        throw save_resource_error("can't save invalid preset data");
    if (!d->resourceContext)
        throw save_resource_error("can't save preset with null resources context");

    std::unique_ptr<DataContext> copy = root.cloneToNewContext(0);
    const Object copyRoot = copy->root();
    ResourceList toc(d->resourceContext);
    ResourceUrlConverter toStored(ResourceUrlConverter::MovedRelative);
    toStored.setArchive(archive);
    toStored.setResourceList(&toc);
    toStored.applyTo(contentOf(copyRoot));

    if (!toc.isEmpty()) {
        ArchiveDevice device(archive, QUrl(QString::fromLatin1(presetTocEntry)), QIODevice::WriteOnly);
        if (!device.isOpen()) {
            archiveLogError(logChannel, QStringLiteral("Can't save preset %1 toc").arg(name()));
            throw save_resource_error("failed to create preset toc file");
        }
        toc.save(device.device());
        device.close();
    }

    if (!d->cache)
        d->cache = std::make_unique<PresetDataCache>(currentVersion());
    if (!d->cache->write(copyRoot, d->storage.get(), *archive, codec())) {
        archiveLogError(logChannel, QStringLiteral("Can't save preset %1").arg(name()));
        throw save_resource_error("failed to save preset data");
    }

    if (archive == d->storage.get()) {
        d->upgraded.store(false);
        ResourceUrlConverter(ResourceUrlConverter::Absolute).applyTo(contentOf(copyRoot));
        d->dataContext = std::move(copy);
        d->dataContext->setResourceContext(d->resourceContext);
        createEmbeddedResources(toc, false);
        for (const Owner<AbstractResource>& resource : d->embedded) {
            if (toc.contains(resource.get()))
                resource->relocateToArchive(d->storage.get());
        }
    }
}

void DataPreset::relocate(const FileUrl& url)
{
    if (!url.exists())
        throw relocate_resource_error(url.resolvedUrl().toString().toStdString());
    const Object root = rootData();
    if (root.isNull() || contentOf(root).isNull())
        throw relocate_resource_error("can't relocate invalid preset data");
    d->upgraded.store(false);

    const QUrl target = url.resolvedUrl();
    if ((d->storage && d->storage->url() == target) || !d->resourceContext) {
        d->storage.reset();
        d->storage = openPresetArchive(target, ArchiveAccessMode::ReadOnly);
        if (d->resourceContext)
            d->resourceContext->setArchive(d->storage.get());
        return;
    }

    ResourceList toc(d->resourceContext);
    ResourceUrlConverter toAbsolute(ResourceUrlConverter::MovedAbsolute);
    toAbsolute.setResourceList(&toc);
    toAbsolute.applyTo(contentOf(root));
    for (const Owner<AbstractResource>& resource : d->embedded) {
        if (!toc.contains(resource.get()))
            throw relocate_resource_error("can't relocate data preset with outdated resources");
    }
    std::unique_ptr<AbstractArchive> archive = openPresetArchive(target, ArchiveAccessMode::ReadOnly);
    d->resourceContext->setArchive(archive.get());
    for (const Owner<AbstractResource>& resource : d->embedded)
        resource->relocateToArchive(archive.get());
    createEmbeddedResources(toc, false);
    d->storage = std::move(archive);
}

Object DataPreset::instantiate(DataContext* target)
{
    if (!isLoaded())
        return {};
    try {
        const Object copy = contentOf(d->dataContext->root()).clone(target, 0);
        prepareInstance(copy);
        return copy;
    } catch (const DataException& error) {
        reportDataException(Q_FUNC_INFO, error);
        return {};
    }
}

void DataPreset::setContent(const Object& content)
{
    const Object root = rootData();
    try {
        if (!isValid(content, root))
            return;
        const Object copy = content.clone(d->dataContext.get(), 0);
        prepareContent(copy);
        root.setObject(contentMemberName(), copy);
        setVersion(versionText(nullptr, root));
        fillKindMetaData(root);
        ResourcesManager_::instance().notifyResourceUpdated(this);
    } catch (const DataException& error) {
        reportDataException(Q_FUNC_INFO, error);
    }
}

void DataPreset::saveToUrl(const QList<QRegularExpression>& keys, const QUrl& url)
{
    saveAndRelocate(FileUrl(url.isEmpty() ? storageUrl() : url, nullptr), keys);
}

} // namespace Zdk
