#pragma once
// The resources a project or a preset archive uses, grouped by kind: each
// entry is the resource's URL relative to the list's context, filed under
// the class name of the resource's root. Stored as "resources.toc".

#include <QMap>
#include <QSet>
#include <QString>

class QIODevice;

namespace Zdk {

class AbstractResource;
class ResourceContext;

class ResourceList
{
public:
    enum AddMode {
        AddAny = 0,
        AddCurrentOfContext = 1, // only resources of the list's context that are not outdated
    };

    explicit ResourceList(ResourceContext* context) : m_context(context) {}

    ResourceContext* context() const { return m_context; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QMap<QString, QSet<QString>>& entries() const { return m_entries; }

    void add(AbstractResource* resource, int mode);
    void addAll(const QList<AbstractResource*>& resources, int mode);
    bool contains(AbstractResource* resource) const;
    void clear() { m_entries.clear(); }

    // Throws save_resource_error for a null device.
    void save(QIODevice* device) const;
    // A null device or a damaged stream leaves the list empty.
    void load(QIODevice* device);

private:
    ResourceContext* m_context;
    QMap<QString, QSet<QString>> m_entries;
};

} // namespace Zdk
