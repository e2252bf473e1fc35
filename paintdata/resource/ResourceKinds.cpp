#include "paintdata/resource/ResourceKinds.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourceLookup.h"
#include "paintdata/resource/ResourceVersion.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUrlQuery>

namespace Zdk {

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, StoredResourceFactory> factories;
};

Registry& registry()
{
    static Registry kinds;
    return kinds;
}

StoredResourceFactory factoryOf(const QString& className)
{
    Registry& kinds = registry();
    QMutexLocker locker(&kinds.mutex);
    return kinds.factories.value(className);
}

} // namespace

void registerResourceKind(const QString& className, StoredResourceFactory factory)
{
    Registry& kinds = registry();
    QMutexLocker locker(&kinds.mutex);
    if (factory)
        kinds.factories.insert(className, std::move(factory));
    else
        kinds.factories.remove(className);
}

bool isRegisteredResourceKind(const QString& className)
{
    return static_cast<bool>(factoryOf(className));
}

QStringList registeredResourceKinds()
{
    Registry& kinds = registry();
    QMutexLocker locker(&kinds.mutex);
    return kinds.factories.keys();
}

bool isStoredResourceUrl(const QString& text, const AbstractArchive& archive)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isRelative() || !url.authority().isEmpty() || text.startsWith(QLatin1String("//")))
        return false;
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return false;
    for (const QString& segment : path.split(QLatin1Char('/'))) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return false;
    }
    const QByteArray version =
        QUrlQuery(url).queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded).toLatin1();
    const QUrl stored = resourceStorageUrl(version);
    if (stored.isEmpty())
        return false;
    const std::optional<QUrl> entry = withoutDotSegments(archive.entryUrl(stored));
    return entry && archive.url().isParentOf(*entry);
}

std::vector<Owner<AbstractResource>> createListedResources(const ResourceList& list, QStringList* refused)
{
    std::vector<Owner<AbstractResource>> created;
    ResourceContext* context = list.context();
    AbstractArchive* archive = context ? context->archive() : nullptr;
    if (!archive)
        return created;
    for (auto it = list.entries().cbegin(); it != list.entries().cend(); ++it) {
        const StoredResourceFactory factory = factoryOf(it.key());
        if (!factory)
            continue;
        for (const QString& text : it.value()) {
            if (!isStoredResourceUrl(text, *archive)) {
                if (refused)
                    refused->append(text);
                continue;
            }
            const FileUrl url(text, context);
            // A version registered already (by a library, or an earlier read) is not created twice.
            if (findResourceByUrl(url, 0))
                continue;
            const QUrl entry = archive->entryUrl(url.storageUrl());
            if (Owner<AbstractResource> resource = factory(url.path(), entry, context, url.version()))
                created.push_back(std::move(resource));
        }
    }
    return created;
}

} // namespace Zdk
