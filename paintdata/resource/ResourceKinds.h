#pragma once
// The one registry of the resource kinds that archives embed: for each kind,
// by the class name a resource list files it under, the factory that creates
// a resource over a version stored in an archive. Projects and presets
// recreate the resources their lists name through it; each library registers
// its kinds at start-up.

#include "paintdata/resource/Owner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

namespace Zdk {

class AbstractArchive;
class AbstractResource;
class ResourceContext;
class ResourceList;

// Creates and initialises a resource named `name` over the stored entry at
// `entryUrl` in the context; an empty owner when it cannot.
using StoredResourceFactory = std::function<Owner<AbstractResource>(
    const QString& name, const QUrl& entryUrl, ResourceContext* context, const QByteArray& version)>;

// Replaces the kind's factory; an empty factory removes the kind.
void registerResourceKind(const QString& className, StoredResourceFactory factory);
bool isRegisteredResourceKind(const QString& className);
QStringList registeredResourceKinds();

// Whether a URL read from a resource list names a resource stored in the
// archive: a relative path without "." or ".." segments, and a version of
// the form the program writes, so that "resources/<version>" stays inside it.
bool isStoredResourceUrl(const QString& text, const AbstractArchive& archive);

// The resources the list names that are not registered yet, each over its
// stored version in the list context's archive. Entries of kinds without a
// factory, URLs that fail isStoredResourceUrl (reported in `refused`) and
// resources that fail to initialise are left out.
std::vector<Owner<AbstractResource>> createListedResources(const ResourceList& list,
                                                           QStringList* refused = nullptr);

} // namespace Zdk
