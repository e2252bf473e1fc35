// Writing resources: content and meta data into a destination URL, into an
// archive under the resource's version, and meta data back to the resource's
// own storage.
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceErrors.h"

#include <QFile>
#include <QScopeGuard>

namespace Zdk {

FileUrl AbstractResource::saveAs(const FileUrl& destination, const ResourceSaveOptions& options)
{
    tryLockForRead(-1);
    FileUrl result = destination;
    bool storageOpened = false;
    const auto finish = qScopeGuard([&] {
        if (storageOpened)
            closeStorage(result);
        unlock();
    });
    if (!result.isResolvable())
        throw save_resource_error("invalid file url");

    const bool keepExisting = (options.flags & ResourceSaveOptions::KeepExistingContent)
        && !(options.flags & ResourceSaveOptions::AppendFileSuffix) && result.exists();
    if (!keepExisting) {
        if (!isLoaded()) {
            unlock();
            tryLockForWrite(-1);
            load();
        }
        QString suffix;
        QString format;
        fileFormat(suffix, format);
        if ((options.flags & ResourceSaveOptions::AppendFileSuffix) && !suffix.isEmpty()) {
            const QString text = result.resolvedUrl().toString();
            if (!text.endsWith(suffix))
                result = FileUrl(QStringLiteral("%1.%2").arg(text, suffix), nullptr);
        }
        if (!openStorage(result))
            throw save_resource_error("can't enter readwrite mode for resource write");
        storageOpened = true;
        const bool existed = result.exists();
        try {
            saveTo(result, format);
        } catch (...) {
            const QUrl written = result.resolvedUrl();
            if (!existed && written.isLocalFile())
                QFile::remove(written.toLocalFile());
            throw;
        }
    }
    if (!(options.flags & ResourceSaveOptions::SkipMetaData)) {
        if (!storageOpened) {
            if (!openStorage(result))
                throw save_resource_error("can't enter readwrite mode for meta data write");
            storageOpened = true;
        }
        writeMetaDataTo(result, options.metaDataKeys);
    }
    return result;
}

FileUrl AbstractResource::moveTo(const FileUrl& destination, const ResourceSaveOptions& options)
{
    const FileUrl written = saveAs(destination, options);
    relocate(written);
    return written;
}

FileUrl AbstractResource::saveAndRelocate(const FileUrl& destination, const QList<QRegularExpression>& keys)
{
    {
        // Kinds that rebuild their content while saving it in place need it to themselves.
        tryLockForWrite(-1);
        bool storageOpened = false;
        const auto finish = qScopeGuard([&] {
            if (storageOpened)
                closeStorage(destination);
            unlock();
        });
        load();
        if (!openStorage(destination)) {
            closeStorage(destination);
            throw save_resource_error("can't enter readwrite mode for resource write");
        }
        storageOpened = true;
        QString suffix;
        QString format;
        fileFormat(suffix, format);
        saveTo(destination, format);
        writeMetaDataTo(destination, keys);
    }
    relocate(destination);
    return destination;
}

FileUrl AbstractResource::storeCopy(AbstractArchive* archive, const ResourceSaveOptions& options, bool relocateAfter)
{
    // Without a place named by a valid version the copy would be lost
    // silently, or land outside "resources/": refuse instead.
    const FileUrl target = FileUrl::fromContextName(QString(), name(), version()).storageUrlIn(archive);
    if (target.isNull())
        throw save_resource_error("invalid file url");
    if (target.resolves()) {
        ResourceSaveOptions kept = options;
        kept.flags |= ResourceSaveOptions::KeepExistingContent;
        saveAs(target, kept);
    }
    if (relocateAfter)
        relocate(target);
    return target;
}

FileUrl AbstractResource::storeInArchive(AbstractArchive* archive, const ResourceSaveOptions& options)
{
    return storeCopy(archive, options, true);
}

FileUrl AbstractResource::copyToArchive(AbstractArchive* archive, const ResourceSaveOptions& options)
{
    return storeCopy(archive, options, false);
}

void AbstractResource::relocateToArchive(AbstractArchive* archive)
{
    const FileUrl target = FileUrl::fromContextName(QString(), name(), version()).storageUrlIn(archive);
    if (!target.isNull())
        relocate(target);
}

bool AbstractResource::metaDataNeedsSaving(const FileUrl& url, const QList<QRegularExpression>& keyFilters) const
{
    ResourceMetaData* block = loadedMetaDataBlock();
    if (!block)
        return false;
    const FileUrl store = sourceUrl(url);
    return store.resolves() && block->needsSave(store, keyFilters);
}

void AbstractResource::writeMetaDataTo(const FileUrl& url, const QList<QRegularExpression>& keyFilters)
{
    if (metaDataNeedsSaving(url, keyFilters))
        loadedMetaDataBlock()->save(sourceUrl(url), keyFilters);
}

void AbstractResource::saveMetaData(const QList<QRegularExpression>& keyFilters)
{
    if (!metaDataNeedsSaving({}, keyFilters) || !openStorage({}))
        return;
    loadedMetaDataBlock()->save(sourceUrl({}), keyFilters);
    saveChildrenMetaData(keyFilters);
    closeStorage({});
}

bool AbstractResource::canStoreMetaData() const
{
    return metaDataBlock() != nullptr && isSourceWritable();
}

} // namespace Zdk
