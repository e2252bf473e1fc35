#include "paintdata/preset/ResourcesLoader.h"

#include "paintdata/preset/AbstractResource.h"

#include <QWriteLocker>

namespace Zdk {

namespace {

// Lives in the requester's thread and relays the end of one load to the
// receiver's member; the connection goes when the receiver goes.
class LoadWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void finish(bool resourceExisted)
    {
        if (resourceExisted)
            emit resourceLoaded();
        disconnect();
        deleteLater();
    }

signals:
    void resourceLoaded();
};

} // namespace

ResourcesLoader::ResourcesLoader()
{
    // One load at a time: loads compete for memory and disk, not for cores.
    m_pool.setMaxThreadCount(1);
}

ResourcesLoader::~ResourcesLoader()
{
    m_pool.waitForDone();
}

void ResourcesLoader::load(const WeakRef<AbstractResource>& resource, QObject* receiver, const char* member)
{
    LoadWatcher* watcher = nullptr;
    if (receiver && member) {
        watcher = new LoadWatcher;
        if (!QObject::connect(watcher, SIGNAL(resourceLoaded()), receiver, member)) {
            delete watcher;
            watcher = nullptr;
        }
    }
    m_pending.fetch_add(1);
    m_pool.start([this, resource, watcher] {
        bool existed = false;
        if (ResourceHold<AbstractResource> held = resource.lock()) {
            existed = true;
            QWriteLocker locker(held->resourceLock());
            held->load();
        }
        m_pending.fetch_sub(1);
        if (watcher)
            QMetaObject::invokeMethod(watcher, "finish", Qt::QueuedConnection, Q_ARG(bool, existed));
    });
}

void ResourcesLoader::flush()
{
    m_pool.waitForDone();
}

} // namespace Zdk

#include "ResourcesLoader.moc"
