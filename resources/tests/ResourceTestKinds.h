#pragma once
// Small resource kinds for the resource tests: a text file resource that
// loads, saves and relocates through archives, and a second kind that only
// exists to share URLs with the first.

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/preset/AbstractResource.h"
#include "paintdata/preset/FileUrl.h"
#include "paintdata/preset/ResourceContext.h"
#include "paintdata/preset/ResourceErrors.h"

#include <QReadWriteLock>

#include <atomic>
#include <functional>

namespace Zdk::ResourceTesting {

class TextResource : public AbstractResource
{
    Q_OBJECT

public:
    TextResource(const QString& name, const QUrl& url, ResourceContext* context, const QByteArray& version)
        : AbstractResource(name, version), m_url(url)
    {
        setContext(context);
    }

    // A name starting with "broken" fails initialisation.
    static Owner<TextResource> create(const QString& name, const QUrl& url, ResourceContext* context,
                                      const QByteArray& version)
    {
        auto* resource = new TextResource(name, url, context, version);
        if (!resource->initialize()) {
            delete resource;
            return {};
        }
        return Owner<TextResource>(resource);
    }

    QUrl url() const { return m_url; }
    QByteArray text() const { return m_text; }
    int loads() const { return m_loads.load(); }
    // Runs at the start of every load, on the loading thread.
    std::function<void()> onLoad;

    QReadWriteLock* resourceLock() override { return &m_lock; }
    void relocate(const FileUrl& url) override { m_url = url.resolvedUrl(); }

protected:
    bool doInitialize() override { return !name().startsWith(QLatin1String("broken")); }
    void doLoad() override
    {
        ++m_loads;
        if (onLoad)
            onLoad();
        const FileUrl url(m_url, context());
        ArchiveDevice device(url.archive(), url.resolvedUrl(), QIODevice::ReadOnly);
        if (device.isOpen())
            m_text = device->readAll();
    }
    bool openStorage(const FileUrl&) override { return true; }
    void saveTo(const FileUrl& destination, int) override
    {
        ArchiveDevice device(destination.archive(), destination.resolvedUrl(), QIODevice::WriteOnly);
        if (!device.isOpen())
            throw save_resource_error("can't open the destination");
        device->write(m_text);
        device.close();
    }

private:
    QReadWriteLock m_lock;
    QUrl m_url;
    QByteArray m_text;
    std::atomic<int> m_loads{0};
};

class NoteResource : public AbstractResource
{
    Q_OBJECT

public:
    NoteResource(const QString& name, ResourceContext* context, const QByteArray& version)
        : AbstractResource(name, version)
    {
        setContext(context);
    }
    QReadWriteLock* resourceLock() override { return &m_lock; }

private:
    QReadWriteLock m_lock;
};

} // namespace Zdk::ResourceTesting
