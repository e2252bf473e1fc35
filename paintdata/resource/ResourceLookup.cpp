#include "paintdata/resource/ResourceLookup.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "zdkqt/DebugStreams.h"

namespace Zdk {

int resourceMatchFlags(int mode)
{
    const int flags = ResourcesManager_::RequireName | ResourcesManager_::RequireContext;
    return mode == 1 ? flags : flags | ResourcesManager_::SkipOutdated;
}

QList<AbstractResource*> findResourcesByUrl(const FileUrl& url, int mode)
{
    if (!url.isValid() || url.isAlias())
        return {};
    ResourcesManager_& manager = ResourcesManager_::instance();
    const ResourceContext* context = manager.findContext(url.contextName());
    if (!context)
        return {};
    return manager.findResources(context, url.path(), url.version(), resourceMatchFlags(mode));
}

AbstractResource* findResourceByUrl(const FileUrl& url, int mode)
{
    const QList<AbstractResource*> found = findResourcesByUrl(url, mode);
    if (found.isEmpty())
        return nullptr;
    if (found.size() > 1)
        dbgWarning(QStringLiteral("Find Resource")) << "findResourceByUrl has more than one result";
    return found.first();
}

StoredResourceLocation locateStoredResource(const FileUrl& url, AbstractArchive* preferred)
{
    const QUrl stored = url.storageUrl();
    if (stored.isEmpty())
        return {};
    if (preferred && preferred->containsPath(stored))
        return {preferred, stored};
    return {AbstractArchive::findArchiveWithEntry(stored), stored};
}

bool copyStoredResource(const FileUrl& url, AbstractArchive* target)
{
    const StoredResourceLocation location = locateStoredResource(url, target);
    if (!location.archive || !target)
        return false;
    if (location.archive == target)
        return true;
    // Only "resources/<version>" of the target is ever written, never truncated elsewhere.
    ArchiveDevice source(location.archive, location.url, QIODevice::ReadOnly);
    if (!source.isOpen())
        return false;
    ArchiveDevice destination(target, location.url, QIODevice::WriteOnly | QIODevice::Truncate);
    if (!destination.isOpen())
        return false;
    if (location.archive->hasMetadata(location.url))
        target->writeMetadata(location.url, location.archive->readMetadata(location.url));
    const QByteArray bytes = source->readAll();
    const bool copied = destination->write(bytes) == bytes.size();
    destination.close();
    source.close();
    return copied;
}

} // namespace Zdk
