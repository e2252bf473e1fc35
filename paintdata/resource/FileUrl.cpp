#include "paintdata/resource/FileUrl.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceVersion.h"
#include "zdkqt/DebugStreams.h"

#include <QFileInfo>
#include <QHash>
#include <QUrlQuery>

namespace Zdk {

namespace {

const QString kResourceScheme = QStringLiteral("resource");
const QString kAliasScheme = QStringLiteral("resourcealias");
const QString kVersionItem = QStringLiteral("version");

QUrl withLeadingSlash(QUrl url, ResourceContext* context)
{
    if (!context || !url.isRelative())
        return url;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
        url.setPath(QLatin1Char('/') + path, QUrl::DecodedMode);
    return url;
}

void setVersionQuery(QUrl& url, const QString& version)
{
    if (version.isEmpty())
        return;
    QUrlQuery query;
    query.addQueryItem(kVersionItem, version);
    url.setQuery(query);
}

} // namespace

FileUrl::FileUrl(const QUrl& url, ResourceContext* context) : m_url(withLeadingSlash(url, context)), m_context(context) {}

FileUrl::FileUrl(const QString& text, ResourceContext* context)
    : FileUrl(QUrl(text, QUrl::TolerantMode), context)
{
}

FileUrl FileUrl::fromResource(const AbstractResource* resource)
{
    if (!resource)
        return {};
    QUrl url(QStringLiteral("/") + QString::fromLatin1(QUrl::toPercentEncoding(resource->name())), QUrl::TolerantMode);
    setVersionQuery(url, QString::fromUtf8(resource->version()));
    return FileUrl(url, resource->context());
}

FileUrl FileUrl::fromContextName(const QString& contextName, const QString& path, const QByteArray& version)
{
    return FileUrl(makeResourceUrl(contextName, path, version), nullptr);
}

QUrl FileUrl::storageUrl(const QByteArray& version)
{
    return resourceStorageUrl(version);
}

bool FileUrl::isAlias() const
{
    return m_url.scheme() == kAliasScheme;
}

bool FileUrl::isValid() const
{
    if (!m_url.isValid())
        return false;
    const QString decoded = m_url.path(QUrl::FullyDecoded);
    if (decoded.isEmpty() || decoded == QLatin1String("/"))
        return false;
    return m_context || isAlias() || (m_url.scheme() == kResourceScheme && !m_url.authority().isEmpty());
}

bool FileUrl::resolves() const
{
    return m_url.isValid() && (!m_url.isRelative() || (m_context && m_context->archive()));
}

bool FileUrl::isResolvable() const
{
    if (resolves())
        return true;
    QDebug stream = dbgError(QStringLiteral("Url Helpers"));
    stream << "Invalid File URL: " << m_url;
    if (m_context) {
        stream << "context: " << m_context->fullName();
        if (AbstractArchive* archive = m_context->archive())
            stream << "archive: " << archive->url();
    }
    return false;
}

QString FileUrl::path() const
{
    QString decoded = m_url.path(QUrl::FullyDecoded);
    if (decoded.startsWith(QLatin1Char('/')))
        decoded.remove(0, 1);
    return decoded.trimmed();
}

QByteArray FileUrl::version() const
{
    return QUrlQuery(m_url).queryItemValue(kVersionItem, QUrl::FullyDecoded).toLatin1();
}

QString FileUrl::contextName() const
{
    if (m_url.isRelative())
        return m_context ? m_context->fullName() : QString();
    return m_url.authority(QUrl::PrettyDecoded);
}

QString FileUrl::suffix() const
{
    return QFileInfo(m_url.path(QUrl::FullyDecoded)).suffix();
}

QUrl FileUrl::toUrl() const
{
    if (!m_url.isRelative())
        return m_url;
    QUrl absolute;
    absolute.setScheme(kResourceScheme);
    absolute.setAuthority(m_context ? m_context->fullName() : QString(), QUrl::TolerantMode);
    absolute.setPath(m_url.path(QUrl::FullyDecoded), QUrl::DecodedMode);
    absolute.setQuery(m_url.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return absolute;
}

std::string FileUrl::toStdString() const
{
    return toUrl().toString().toStdString();
}

QUrl FileUrl::relativeTo(const ResourceContext* context) const
{
    if (isAlias() || !context || contextName() != context->fullName())
        return toUrl();
    QUrl relative;
    relative.setPath(QLatin1Char('/') + path(), QUrl::DecodedMode);
    relative.setQuery(m_url.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return relative;
}

std::string FileUrl::toStdStringRelativeTo(const ResourceContext* context) const
{
    return relativeTo(context).toString().toStdString();
}

QUrl FileUrl::resolvedUrl() const
{
    if (m_url.isRelative() && m_context && m_context->archive()) {
        QUrl entry;
        entry.setPath(path(), QUrl::DecodedMode);
        return m_context->archive()->entryUrl(entry);
    }
    return m_url;
}

AbstractArchive* FileUrl::archive() const
{
    if (m_url.isRelative())
        return m_context ? m_context->archive() : nullptr;
    return AbstractArchive::findArchive(m_url);
}

bool FileUrl::exists() const
{
    AbstractArchive* holder = archive();
    return holder && holder->containsPath(resolvedUrl());
}

bool FileUrl::isWritable() const
{
    AbstractArchive* holder = archive();
    return holder && holder->isWritableWithMetadata(resolvedUrl());
}

bool FileUrl::hasStoredMetaData() const
{
    AbstractArchive* holder = archive();
    return holder && holder->hasMetadata(resolvedUrl());
}

QVariantMap FileUrl::storedMetaData() const
{
    AbstractArchive* holder = archive();
    return holder ? holder->readMetadata(resolvedUrl()) : QVariantMap();
}

void FileUrl::writeStoredMetaData(const QVariantMap& map) const
{
    if (AbstractArchive* holder = archive())
        holder->writeMetadata(resolvedUrl(), map);
}

FileUrl FileUrl::storageUrlIn(const AbstractArchive* archive) const
{
    const QUrl stored = storageUrl();
    if (!archive || stored.isEmpty())
        return {};
    return FileUrl(archive->entryUrl(stored), nullptr);
}

bool FileUrl::isSameResource(const FileUrl& other) const
{
    return version() == other.version() && contextName() == other.contextName() && path() == other.path();
}

bool FileUrl::operator==(const FileUrl& other) const
{
    const bool resolvable = resolves();
    if (resolvable != other.resolves())
        return false;
    return !resolvable || resolvedUrl() == other.resolvedUrl();
}

bool FileUrl::operator<(const FileUrl& other) const
{
    if (const int byContext = contextName().compare(other.contextName()); byContext != 0)
        return byContext < 0;
    if (const int byPath = path().compare(other.path()); byPath != 0)
        return byPath < 0;
    return qstrcmp(version(), other.version()) < 0;
}

size_t qHash(const FileUrl& url, size_t)
{
    return qHash(url.toUrl(), 0);
}

QUrl makeResourceUrl(const QString& authority, const QString& path, const QByteArray& version)
{
    QUrl url;
    url.setScheme(kResourceScheme);
    url.setAuthority(authority, QUrl::TolerantMode);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, QUrl::DecodedMode);
    setVersionQuery(url, QString::fromLatin1(version));
    return url;
}

QUrl resourceStorageUrl(const QByteArray& version)
{
    if (!isStorableVersion(version))
        return {};
    return QUrl(QStringLiteral("%1/%2").arg(QStringLiteral("resources"), QString::fromLatin1(version)));
}

} // namespace Zdk
