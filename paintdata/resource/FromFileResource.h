#pragma once
// The base of resource kinds made from one file (images, scenes, shaders,
// brush files, export presets, material packages): the file's URL under a
// lock of its own, and the meta-data block created on first use.

#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceErrors.h"

#include <QReadLocker>
#include <QReadWriteLock>
#include <QUrl>
#include <QWriteLocker>

#include <memory>

namespace Zdk {

class FromFileResourceInterface
{
public:
    virtual ~FromFileResourceInterface() = default;
    // The file the resource was made from, in the resource's context.
    virtual FileUrl fileUrl() const = 0;
};

template<class T>
class FromFileResource : public AbstractResource, public FromFileResourceInterface
{
public:
    FromFileResource(const QString& name, const QByteArray& version, const QUrl& url)
        : AbstractResource(name, version), m_url(url)
    {
    }

    FileUrl fileUrl() const override
    {
        QReadLocker locker(&m_urlLock);
        return FileUrl(m_url, context());
    }

    void setUrl(const QUrl& url)
    {
        QWriteLocker locker(&m_urlLock);
        m_url = url;
    }

    // Created once from the version, even when several threads ask at once.
    ResourceMetaData* metaDataBlock() const override
    {
        {
            QReadLocker locker(&m_urlLock);
            if (m_metaData)
                return m_metaData.get();
        }
        QWriteLocker locker(&m_urlLock);
        if (!m_metaData)
            m_metaData = ResourceMetaData::create(version());
        return m_metaData.get();
    }

    FileUrl sourceUrl(const FileUrl& overrideUrl) const override
    {
        return overrideUrl.isNull() ? fileUrl() : overrideUrl;
    }

    // Moves the resource onto another copy of its file, which must exist.
    void relocate(const FileUrl& url) override
    {
        if (!url.exists())
            throw relocate_resource_error(url.resolvedUrl().toString().toStdString());
        const QUrl resolved = url.resolvedUrl();
        if (resolved != fileUrl().resolvedUrl())
            setUrl(resolved);
    }

private:
    mutable QReadWriteLock m_urlLock;
    QUrl m_url;
    mutable std::unique_ptr<ResourceMetaData> m_metaData;
};

} // namespace Zdk
