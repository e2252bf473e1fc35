#include "paintdata/preset/ResourceList.h"

#include "paintdata/preset/ResourceErrors.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QUrl>

namespace Zdk {

namespace {

QMutex& creatorsMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, ResourceList::Creator>& creators()
{
    static QHash<QString, ResourceList::Creator> table;
    return table;
}

// Relative to the list's context: the name and the version.
QString relativeUrlText(const QString& name, const QByteArray& version)
{
    QUrl url;
    url.setPath(QLatin1Char('/') + name, QUrl::DecodedMode);
    if (!version.isEmpty())
        url.setQuery(QStringLiteral("version=") + QString::fromLatin1(version));
    return url.toString();
}

QString classNameOf(const AbstractResource& resource)
{
    return QString::fromLatin1(resource.metaObject()->className());
}

} // namespace

void ResourceList::add(const AbstractResource* resource, int mode)
{
    if (!resource)
        return;
    if (mode == AddCurrentOfContext && (resource->isOutdated() || resource->context() != m_context))
        return;
    if (mode != AddAny && mode != AddCurrentOfContext)
        return;
    insert(classNameOf(*resource), relativeUrlText(resource->name(), resource->version()));
}

bool ResourceList::contains(const AbstractResource& resource) const
{
    const auto it = m_entries.constFind(classNameOf(resource));
    if (it == m_entries.constEnd())
        return false;
    // A resource of another context is known by its full URL only.
    const QString text = resource.context() == m_context || !resource.context()
        ? relativeUrlText(resource.name(), resource.version())
        : FileUrl::fromResource(resource).toUrl().toString();
    return it->contains(text);
}

void ResourceList::save(QIODevice* device) const
{
    if (!device)
        throw save_resource_error("can't save resource list to null device");
    QDataStream stream(device);
    stream << m_entries;
}

void ResourceList::load(QIODevice* device)
{
    m_entries.clear();
    if (!device)
        return;
    QDataStream stream(device);
    stream >> m_entries;
    if (stream.status() != QDataStream::Ok)
        m_entries.clear();
}

void ResourceList::createResources(std::vector<Owner<AbstractResource>>& created) const
{
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        Creator creator;
        {
            QMutexLocker locker(&creatorsMutex());
            creator = creators().value(it.key());
        }
        if (!creator)
            continue;
        for (const QString& text : it.value()) {
            if (Owner<AbstractResource> resource = creator(FileUrl(text, m_context), m_context))
                created.push_back(std::move(resource));
        }
    }
}

void ResourceList::setCreator(const QString& className, Creator creator)
{
    QMutexLocker locker(&creatorsMutex());
    if (creator)
        creators().insert(className, std::move(creator));
    else
        creators().remove(className);
}

} // namespace Zdk
