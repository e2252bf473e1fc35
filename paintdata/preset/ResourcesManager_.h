#pragma once
// The application-wide registry of live resources and resource contexts, in
// a file of its own as every resource kind and owner reaches it.

#include "paintdata/preset/AbstractResource.h"
#include "paintdata/preset/ResourceContext.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QString>

#include <memory>
#include <vector>

namespace Zdk {

class AbstractArchive;
class ResourcesLoader;

// The registry of live resources, filed by path, and of resource contexts.
// It owns neither resources nor their lifetime: owners register and
// unregister them.
class ResourcesManager_ : public QObject
{
    Q_OBJECT

public:
    // Bits of the match flags of every lookup.
    enum MatchFlag {
        RequireName = 1,
        RequireContext = 2,
        SkipOutdated = 4,
    };

    static ResourcesManager_& instance();
    ~ResourcesManager_() override;

    ResourceContext* createContext(const QString& name, AbstractArchive* archive, int options, ResourceContext* parent);
    void destroyContext(ResourceContext* context);
    bool hasContextNamed(const QString& name, bool localNameOnly) const;
    // The context of that full name (compared without letter case, as URL
    // authorities are lower-cased); null when none.
    ResourceContext* findContext(const QString& fullName) const;

    // Throws std::bad_optional_access for a resource that no owner adopted.
    void registerResource(AbstractResource* resource);
    void unregisterResource(AbstractResource* resource);
    // The registered resources of a path (all of them for an empty path) that
    // live in the context (any with null), have the version (any when empty)
    // and pass the flags; resources of one path in registration order.
    QList<AbstractResource*> findResources(const ResourceContext* context, const QString& path,
                                           const QByteArray& version, int flags) const;
    QList<AbstractResource*> allResources() const;

    ResourcesLoader* loader() const;

    void notifyResourceUpdated(AbstractResource* resource);
    void notifyOutdatedStateChanged(AbstractResource* resource);

signals:
    void resourceRegistered(Zdk::AbstractResource* resource);
    // Emitted while the resource still exists.
    void resourceUnregistered(Zdk::AbstractResource* resource);
    void resourceOutdatedStateChanged(Zdk::AbstractResource* resource);
    void resourceUpdated(Zdk::AbstractResource* resource);

private:
    ResourcesManager_();

    mutable QReadWriteLock m_lock;
    std::vector<std::unique_ptr<ResourceContext>> m_contexts;
    QHash<QString, QList<AbstractResource*>> m_registry;
    std::unique_ptr<ResourcesLoader> m_loader;
};

} // namespace Zdk
