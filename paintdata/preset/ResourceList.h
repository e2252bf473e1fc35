#pragma once
// The table of contents of the resources an archive embeds, apart from the
// resource base because only archive readers and writers need it.

#include "paintdata/preset/AbstractResource.h"
#include "paintdata/preset/FileUrl.h"
#include "paintdata/preset/ResourceOwner.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;
class ResourceContext;

namespace Zdk {

// The resources an archive embeds (a project's or a preset's "resources.toc"):
// resource class name to the URLs of its resources, relative to the list's
// context.
class ResourceList
{
public:
    // Creates a resource of one kind for a URL read in a context; null when it cannot.
    using Creator = std::function<Owner<AbstractResource>(const FileUrl& url, ResourceContext* context)>;

    enum AddMode {
        AddAny = 0,
        AddCurrentOfContext = 1, // only resources of the list's context that are not outdated
    };

    explicit ResourceList(ResourceContext* context) : m_context(context) {}

    ResourceContext* context() const { return m_context; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QMap<QString, QSet<QString>>& entries() const { return m_entries; }
    void insert(const QString& className, const QString& url) { m_entries[className].insert(url); }
    void add(const AbstractResource* resource, int mode);
    bool contains(const AbstractResource& resource) const;
    void clear() { m_entries.clear(); }

    // Throws save_resource_error for a null device.
    void save(QIODevice* device) const;
    // A null device or a damaged stream leaves the list empty.
    void load(QIODevice* device);

    // Creates the listed resources of the kinds that have a creator; each
    // creator skips URLs whose resource already exists.
    void createResources(std::vector<Owner<AbstractResource>>& created) const;

    // The resource system registers one creator per embeddable kind
    // ("Zdk::ResourceImage", "Zdk::ResourceParticles", "Zdk::ResourceMattraPackage").
    static void setCreator(const QString& className, Creator creator);

private:
    ResourceContext* m_context;
    QMap<QString, QSet<QString>> m_entries;
};

} // namespace Zdk
