#pragma once
// The resource of one class that lives at a URL: registered resources first,
// else (on request) a copy restored from an archive that stores its version
// and kept by the orphanage. One template for every resource class a project
// can embed; a class takes part through its factory, createResource below.

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceLookup.h"
#include "paintdata/resource/ResourceOrphanage.h"
#include "zdkqt/DebugStreams.h"

#include <exception>

namespace Zdk {

// The factory of a resource class: constructs, initialises and owns it; an
// empty owner when initialisation fails. Classes without a static create
// overload this function.
template<class T>
Owner<T> createResource(const QString& name, const QUrl& url, ResourceContext* context, const QByteArray& version)
{
    return T::create(name, url, context, version);
}

template<class T>
QList<T*> findResourcesByUrl(const FileUrl& url, int mode)
{
    QList<T*> found;
    for (AbstractResource* resource : findResourcesByUrl(url, mode)) {
        if (T* typed = qobject_cast<T*>(resource))
            found.append(typed);
    }
    return found;
}

// Restores a resource from a stored version into the orphanage; null when
// the URL has no valid version, there is no orphanage to keep it, no archive
// stores it or it cannot be created.
template<class T>
T* loadStoredResource(const FileUrl& url)
{
    ResourceOrphanage* orphanage = ResourceOrphanage::instance();
    if (url.storageUrl().isEmpty() || !orphanage)
        return nullptr;
    // An orphanage whose fresh start failed has no context to restore into.
    ResourceContext* context = orphanage->context();
    if (!context)
        return nullptr;
    const FileUrl restoredUrl = FileUrl::fromContextName(context->fullName(), url.path(), url.version());
    if (const QList<T*> restored = findResourcesByUrl<T>(restoredUrl, 1); !restored.isEmpty())
        return restored.first();

    const StoredResourceLocation stored = locateStoredResource(url, context->archive());
    if (!stored.archive)
        return nullptr;
    Owner<T> owner = createResource<T>(restoredUrl.path(), stored.archive->entryUrl(stored.url), context,
                                       restoredUrl.version());
    if (!owner)
        return nullptr;
    try {
        owner->storeInArchive(context->archive());
    } catch (const std::exception& error) {
        dbgWarning(QStringLiteral("Find Resource")) << "can't restore" << url.toUrl() << error.what();
        return nullptr;
    }
    T* resource = owner.get();
    resource->setOutdated(true);
    orphanage->adopt(Owner<AbstractResource>(std::move(owner)));
    return resource;
}

// Lookup mode 0 only looks up; mode 1 also finds outdated resources and
// restores a missing one from a stored version.
template<class T>
T* findResourceByUrl(const FileUrl& url, int mode)
{
    const QList<T*> found = findResourcesByUrl<T>(url, mode);
    if (found.isEmpty()) {
        if (url.isAlias() || !url.isValid() || mode != 1)
            return nullptr;
        return loadStoredResource<T>(url);
    }
    if (found.size() > 1)
        dbgWarning(QStringLiteral("Find Resource")) << "findResourceByUrl has more than one result";
    return found.first();
}

// A new resource over resources/<version> of the context's archive.
template<class T>
Owner<T> createOwnerFromStorage(const QUrl& url, ResourceContext* context)
{
    if (!context)
        return {};
    const FileUrl fileUrl(url, context);
    const FileUrl stored = fileUrl.storageUrlIn(context->archive());
    if (stored.isNull())
        return {};
    return createResource<T>(fileUrl.path(), stored.url(), context, fileUrl.version());
}

} // namespace Zdk
