#include "paintdata/resource/ResourcesLoader.h"

#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceLocker.h"

#include <QAbstractEventDispatcher>
#include <QThread>

namespace Zdk {

// One per request that names a receiver: lives in the requester's thread,
// keeps the resource pinned and relays the first announcement of its resource.
class ResourceLoadedWacher_ : public QObject
{
    Q_OBJECT

public:
    explicit ResourceLoadedWacher_(const WeakResourcePtr& resource)
        : QObject(QAbstractEventDispatcher::instance()), m_resource(resource)
    {
        if (ResourceHold<AbstractResource> held = m_resource.lock())
            held->pinLoaded();
    }

    ~ResourceLoadedWacher_() override
    {
        if (ResourceHold<AbstractResource> held = m_resource.lock())
            held->unpinLoaded();
    }

signals:
    void resourceLoaded(Zdk::WeakResourcePtr resource);

public slots:
    void onResourceLoaded(Zdk::WeakResourcePtr resource)
    {
        if (!(resource == m_resource))
            return;
        emit resourceLoaded(resource);
        disconnect();
        deleteLater();
    }

private:
    WeakResourcePtr m_resource;
};

ResourcesLoader::ResourcesLoader() = default;

ResourcesLoader::~ResourcesLoader() = default;

void ResourcesLoader::load(const WeakResourcePtr& resource, QObject* receiver, const char* member)
{
    if (receiver && member) {
        auto* watcher = new ResourceLoadedWacher_(resource);
        if (!QObject::connect(watcher, SIGNAL(resourceLoaded(Zdk::WeakResourcePtr)), receiver, member))
            delete watcher;
        else
            connect(this, &ResourcesLoader::resourceLoaded, watcher, &ResourceLoadedWacher_::onResourceLoaded);
    }
    m_pending.fetch_add(1);
    QMetaObject::invokeMethod(this, "load_", Qt::AutoConnection, Q_ARG(Zdk::WeakResourcePtr, resource));
}

void ResourcesLoader::requestTaken()
{
    // Only the last request wakes the flushing threads.
    if (m_pending.fetch_sub(1) != 1)
        return;
    {
        std::lock_guard lock(m_mutex);
    }
    m_idle.notify_all();
}

void ResourcesLoader::load_(Zdk::WeakResourcePtr resource)
{
    {
        ResourceHold<AbstractResource> held = resource.lock();
        if (!held) {
            requestTaken();
            return;
        }
        ResourceLocker locker(ResourceLocker::TryWrite{}, held.get(), -1);
        held->load();
    }
    requestTaken();
    emit resourceLoaded(resource);
}

bool ResourcesLoader::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    const auto idle = [this] { return m_pending.load() == 0; };
    if (timeout == std::chrono::milliseconds::max()) {
        m_idle.wait(lock, idle);
        return true;
    }
    return m_idle.wait_for(lock, timeout, idle);
}

} // namespace Zdk

#include "ResourcesLoader.moc"
