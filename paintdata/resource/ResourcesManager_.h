#pragma once
// The process-wide registry of live resources and of resource contexts. It
// files every owned resource under its path, answers lookups by context,
// path, version and state, and re-broadcasts the life events of resources as
// signals carrying weak references, so that any thread can follow the
// libraries without keeping resources alive. It owns the contexts, the one
// resources loader and the one memory manager; it never owns resources.

#include "paintdata/resource/Ownable.h"
#include "paintdata/resource/ResourceMetaData.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <memory>

class QThread;

namespace Zdk {

class AbstractArchive;
class AbstractResource;
class MemoryManager;
class ResourceContext;
class ResourcesLoader;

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

    // Becomes the process-wide manager when there is none yet.
    ResourcesManager_();
    // Deletes every context it created; resources are left alone.
    ~ResourcesManager_() override;

    // The process-wide manager; one is made on first use when the start-up
    // sequence (or a test) has not made one.
    static ResourcesManager_& instance();
    // The process-wide manager or null, without making one.
    static ResourcesManager_* existingInstance();

    // Throws std::bad_optional_access, before any change, for a resource that
    // no owner took. A resource registered already is not filed twice.
    void registerResource(AbstractResource* resource);
    void unregisterResource(AbstractResource* resource);
    void notifyResourceRenamed(AbstractResource* resource, const QString& oldName);
    void notifyMetaDataUpdated(AbstractResource* resource, const ResourceMetaData::Key& key);
    void notifyContextChanged(AbstractResource* resource);
    void notifyOutdatedStateChanged(AbstractResource* resource);
    void notifyResourceUpdated(AbstractResource* resource);

    // The registered resources of a path (of every path when empty) in the
    // context (any with null), of the version (any when empty), that pass the
    // flags; resources of one path in registration order.
    AbstractResource* findResource(const ResourceContext* context, const QString& path, const QByteArray& version,
                                   int flags) const;
    QList<AbstractResource*> findResources(const ResourceContext* context, const QString& path,
                                           const QByteArray& version, int flags) const;
    QList<AbstractResource*> findResourcesMatching(const ResourceContext* context, const QRegularExpression& pattern,
                                                   const QByteArray& version, int flags) const;
    QList<AbstractResource*> allResources() const;

    ResourceContext* createContext(const QString& name, AbstractArchive* archive, int kind, ResourceContext* parent);
    void destroyContext(ResourceContext* context);
    // Compares with the contexts' full names, or their own names with `localName`.
    bool hasContext(const QString& name, bool localName) const;
    // The context of that full name; URL authorities are lower case, so the
    // letter case is not compared. Null when none.
    ResourceContext* findContext(const QString& fullName) const;
    QList<ResourceContext*> allContexts() const;

    ResourcesLoader* loader() const;
    MemoryManager* memoryManager() const;
    // Sets the memory budget, then moves the memory manager to the thread.
    void setUpMemoryManager(std::uint64_t budget, QThread* thread);
    // Moves the loader and the memory manager to the thread, from whichever
    // thread they live on (blocking until that thread has let them go). The
    // start-up sequence gives them the "Loading Thread" and takes them back
    // before that thread ends.
    void moveWorkersTo(QThread* thread);

signals:
    void resourceAboutToBeRegistered(Zdk::WeakResourcePtr resource);
    void resourceRegistered(Zdk::WeakResourcePtr resource);
    void resourceUnregistered(Zdk::WeakResourcePtr resource);
    // Emitted while the resource still exists; the one signal with a plain pointer.
    void resourceUnregisteredRaw(Zdk::AbstractResource* resource);
    void resourceOutdatedStateChanged(Zdk::WeakResourcePtr resource);
    void resourceContextChanged(Zdk::WeakResourcePtr resource);
    void resourceUpdated(Zdk::WeakResourcePtr resource);
    void resourceRenamed(Zdk::WeakResourcePtr resource, QString oldName);
    void metaDataUpdated(Zdk::WeakResourcePtr resource, Zdk::ResourceMetaData::Key key);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Registers the types that resource signals carry across threads; the first
// manager does it, and code that queues them before any manager exists may too.
void registerResourceMetaTypes();

// The memory budget of loaded resources for the memory usable for data:
// 1 GiB under 8 GiB, else an eighth of it.
std::uint64_t resourceMemoryBudget(std::uint64_t systemMemory);

// Runs the loader and the memory manager on a thread of their own, named
// "Loading Thread", for as long as it lives; they come back to the creating
// thread when it goes. For tools and tests that run without the start-up
// sequence.
class ScopedLoadingThread
{
public:
    ScopedLoadingThread();
    ~ScopedLoadingThread();
    ScopedLoadingThread(const ScopedLoadingThread&) = delete;
    ScopedLoadingThread& operator=(const ScopedLoadingThread&) = delete;
    QThread* thread() const { return m_thread.get(); }

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace Zdk
