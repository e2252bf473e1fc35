#pragma once
// Finding the registered resources that a URL names, the archive that stores
// a version of a resource, and copying a stored version between archives.

#include "paintdata/resource/FileUrl.h"

#include <QList>
#include <QUrl>

namespace Zdk {

class AbstractArchive;
class AbstractResource;

// Lookup mode 1 also finds outdated resources; any other mode skips them.
int resourceMatchFlags(int mode);

// Empty for an invalid or alias URL and for a context that does not exist.
QList<AbstractResource*> findResourcesByUrl(const FileUrl& url, int mode);
// The first of them; null when none.
AbstractResource* findResourceByUrl(const FileUrl& url, int mode);

struct StoredResourceLocation
{
    AbstractArchive* archive = nullptr; // null when no archive stores the version
    QUrl url;                           // resources/<version>, relative to the archive
};

// The preferred archive when it stores the URL's version, else the first
// registered archive that does.
StoredResourceLocation locateStoredResource(const FileUrl& url, AbstractArchive* preferred);

// Copies the stored version of the URL, with its meta data, into the target
// archive; true when the target holds it afterwards.
bool copyStoredResource(const FileUrl& url, AbstractArchive* target);

} // namespace Zdk
