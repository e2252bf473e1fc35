#pragma once
// Resource URLs: absolute ("resource://<context full name>/<path>?version=<v>",
// or any URL an archive of the registry holds) or relative to a resource
// context, which names the archive that stores the resource. Documents keep
// them as text; this value type builds, compares, converts and resolves them.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <expected>
#include <string>
#include <system_error>

namespace Zdk {

class AbstractArchive;
class AbstractResource;
class ResourceContext;

class FileUrl
{
public:
    FileUrl() = default;
    FileUrl(const QUrl& url, ResourceContext* context);
    // Parsed tolerantly; with a context, a relative path gets its leading "/".
    FileUrl(const QString& text, ResourceContext* context);

    // "/" + the percent-encoded name, in the resource's context, with its version.
    static FileUrl fromResource(const AbstractResource* resource);
    static FileUrl fromResource(const AbstractResource& resource) { return fromResource(&resource); }
    // The absolute URL of a path in the named context, without context.
    static FileUrl fromContextName(const QString& contextName, const QString& path, const QByteArray& version);
    // "resources/<version>": where an archive stores one version of a
    // resource; empty for a version that may not name an entry.
    static QUrl storageUrl(const QByteArray& version);

    // The URL as given (relative or absolute).
    const QUrl& url() const { return m_url; }
    ResourceContext* context() const { return m_context; }

    bool isNull() const { return m_url.isEmpty() && !m_context; }
    bool isAlias() const;
    bool isValid() const;
    // Whether the URL can name an archive entry; writes why not when it cannot.
    bool isResolvable() const;
    // The same question, answered silently.
    bool resolves() const;
    // The fully decoded path without one leading "/", trimmed.
    QString path() const;
    // The "version" query item as Latin-1 bytes; empty when absent.
    QByteArray version() const;
    // The context's full name for a relative URL, else the URL's authority.
    QString contextName() const;
    QString suffix() const;

    // The absolute form; absolute and alias URLs unchanged.
    QUrl toUrl() const;
    std::string toStdString() const;
    // Relative to the context when the URL belongs to it ("/" + path and the
    // query), else the absolute form.
    QUrl relativeTo(const ResourceContext* context) const;
    std::string toStdStringRelativeTo(const ResourceContext* context) const;

    // A relative URL whose context has an archive becomes that archive's
    // entry URL; other URLs are returned unchanged.
    QUrl resolvedUrl() const;
    // The context's archive for a relative URL, else the registered archive
    // whose root holds the URL; null when none.
    AbstractArchive* archive() const;
    bool exists() const;
    bool isWritable() const;
    bool hasStoredMetaData() const;
    QVariantMap storedMetaData() const;
    void writeStoredMetaData(const QVariantMap& map) const;

    // "resources/<version>" of this URL's version (empty when it may not name an entry).
    QUrl storageUrl() const { return storageUrl(version()); }
    // That entry inside the archive, without context; null without archive
    // or with a version that may not name an entry.
    FileUrl storageUrlIn(const AbstractArchive* archive) const;
    // Same version, context name and path.
    bool isSameResource(const FileUrl& other) const;

    // Equal when both resolve to the same URL, or neither resolves.
    bool operator==(const FileUrl& other) const;
    bool operator!=(const FileUrl& other) const { return !(*this == other); }
    // By context name, then path, then version bytes.
    bool operator<(const FileUrl& other) const;

private:
    QUrl m_url;
    ResourceContext* m_context = nullptr;
};

size_t qHash(const FileUrl& url, size_t seed = 0);

// "resource://<authority>/<path>?version=<version>".
QUrl makeResourceUrl(const QString& authority, const QString& path, const QByteArray& version);
QUrl resourceStorageUrl(const QByteArray& version);

// Copies one entry to another through their archives, in 1 MiB blocks.
// Errors: no_such_file_or_directory (missing or empty source),
// read_only_file_system (destination not writable), broken_pipe (a read or
// write failed). A device its archive fails to close throws iodevice_error.
std::expected<void, std::error_code> copyEntry(const FileUrl& source, const FileUrl& destination);

} // namespace Zdk
