#pragma once
// Small resource kinds for the resource tests: a text file resource that
// loads, saves and relocates through archives and keeps meta data beside its
// file, and a second kind that only exists to share URLs with the first.

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/resource/FromFileResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceErrors.h"

#include <QReadWriteLock>

#include <atomic>
#include <functional>

namespace Zdk::ResourceTesting {

class TextResource : public FromFileResource<TextResource>
{
    Q_OBJECT

public:
    TextResource(const QString& name, const QUrl& url, ResourceContext* context, const QByteArray& version)
        : FromFileResource<TextResource>(name, version, url)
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

    QUrl url() const { return fileUrl().resolvedUrl(); }
    QByteArray text() const { return m_text; }
    int loads() const { return m_loads.load(); }
    // The bytes one load holds: the memory manager counts them.
    std::int64_t size = 0;
    // Runs at the start of every load, on the loading thread.
    std::function<void()> onLoad;

    QReadWriteLock* contentLock() override { return &m_lock; }
    std::int64_t memoryUsage() const override { return m_holding ? size : 0; }
    Usages supportedUsages() const override { return TEXTURE | MASK; }
    void saveTo(const FileUrl& destination, const QString&) override
    {
        ArchiveDevice device(destination.archive(), destination.resolvedUrl(), QIODevice::WriteOnly);
        if (!device.isOpen())
            throw save_resource_error("can't open the destination");
        device->write(m_text);
        device.close();
    }

protected:
    bool doInitialize() override { return !name().startsWith(QLatin1String("broken")); }
    void doLoad() override
    {
        ++m_loads;
        m_holding = true;
        if (onLoad)
            onLoad();
        const FileUrl url = fileUrl();
        ArchiveDevice device(url.archive(), url.resolvedUrl(), QIODevice::ReadOnly);
        if (device.isOpen())
            m_text = device->readAll();
    }
    void doUnload() override
    {
        m_text.clear();
        m_holding = false;
    }

private:
    QReadWriteLock m_lock;
    QByteArray m_text;
    std::atomic<int> m_loads{0};
    bool m_holding = false;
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
    QReadWriteLock* contentLock() override { return &m_lock; }
    std::int64_t memoryUsage() const override { return 0; }
    ResourceMetaData* metaDataBlock() const override { return nullptr; }
    FileUrl sourceUrl(const FileUrl& overrideUrl) const override { return overrideUrl; }
    Usages supportedUsages() const override { return NO_USAGE; }

protected:
    void doLoad() override {}
    void doUnload() override {}

private:
    QReadWriteLock m_lock;
};

} // namespace Zdk::ResourceTesting
