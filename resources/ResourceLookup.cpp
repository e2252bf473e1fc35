#include "resources/ResourceLookup.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/preset/ResourcesManager_.h"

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
    const ResourceContext* context = url.toUrl().isRelative() ? url.context() : manager.findContext(url.contextName());
    if (!context)
        return {};
    return manager.findResources(context, url.path(), url.version(), resourceMatchFlags(mode));
}

StoredResourceLocation locateStoredResource(const FileUrl& url, AbstractArchive* preferred)
{
    const QByteArray version = url.version();
    if (version.isEmpty())
        return {};
    const QUrl stored = FileUrl::storageUrl(version);
    if (preferred && preferred->containsPath(stored))
        return {preferred, stored};
    // A relative path is probed below each registered archive's root.
    return {AbstractArchive::findArchiveWithEntry(stored), stored};
}

} // namespace Zdk
