#pragma once
// Resource URLs get their own value type so that relative URLs keep the
// context they were read in.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <string>

class ResourceContext;

namespace Zdk {

class AbstractArchive;
class AbstractResource;

// A resource's URL, absolute ("resource://<context>/<name>?version=<v>", or a
// file URL) or relative to a resource context.
class FileUrl
{
public:
    FileUrl() = default;
    FileUrl(const QString& text, ResourceContext* context);
    FileUrl(const QUrl& url, ResourceContext* context);

    static FileUrl fromResource(const AbstractResource& resource);
    static FileUrl fromContextName(const QString& contextName, const QString& path, const QByteArray& version);
    // "resources/<version>": where an archive stores one version of a resource.
    static QUrl storageUrl(const QByteArray& version);

    const QUrl& toUrl() const { return m_url; }
    ResourceContext* context() const { return m_context; }
    bool isNull() const { return m_url.isEmpty(); }
    bool isValid() const;
    bool isAlias() const;
    std::string toStdString() const { return m_url.toString().toStdString(); }
    // The decoded path without its leading "/", trimmed.
    QString path() const;
    QByteArray version() const;
    // A relative URL joined to the root of its context's archive; others unchanged.
    QUrl resolvedUrl() const;
    // Whether the archive that holds the URL has an entry there.
    bool exists() const;
    // Whether the URL names a place in an archive or on disk.
    bool isResolvable() const;
    // The context's full name for a relative URL, else the URL's authority.
    QString contextName() const;
    // The context's archive for a relative URL, else the registered archive
    // whose root holds the URL; null when there is none.
    AbstractArchive* archive() const;
    // The absolute URL of resources/<version> inside the archive; empty
    // without archive or version.
    QUrl storageUrlIn(const AbstractArchive* archive) const;

private:
    QUrl m_url;
    ResourceContext* m_context = nullptr;
};

} // namespace Zdk
