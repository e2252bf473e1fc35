#include "paintdata/preset/FileUrl.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "paintdata/preset/AbstractResource.h"
#include "paintdata/preset/ResourceContext.h"

#include <QUrlQuery>

namespace Zdk {

FileUrl::FileUrl(const QString& text, ResourceContext* context)
    : FileUrl(QUrl(text, QUrl::TolerantMode), context)
{
}

FileUrl::FileUrl(const QUrl& url, ResourceContext* context)
    : m_url(url), m_context(context)
{
    if (context && m_url.isRelative() && !m_url.path().isEmpty() && !m_url.path().startsWith(QLatin1Char('/')))
        m_url.setPath(QLatin1Char('/') + m_url.path());
}

FileUrl FileUrl::fromResource(const AbstractResource& resource)
{
    const QString contextName = resource.context() ? resource.context()->fullName() : QString();
    return fromContextName(contextName, resource.name(), resource.version());
}

FileUrl FileUrl::fromContextName(const QString& contextName, const QString& path, const QByteArray& version)
{
    QUrl url;
    url.setScheme(QStringLiteral("resource"));
    url.setHost(contextName, QUrl::DecodedMode);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, QUrl::DecodedMode);
    if (!version.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("version"), QString::fromLatin1(version));
        url.setQuery(query);
    }
    return FileUrl(url, nullptr);
}

QUrl FileUrl::storageUrl(const QByteArray& version)
{
    return QUrl(QStringLiteral("resources/") + QString::fromLatin1(version));
}

bool FileUrl::isAlias() const
{
    return m_url.scheme() == QLatin1String("resourcealias");
}

bool FileUrl::isValid() const
{
    const QString p = m_url.path();
    if (!m_url.isValid() || p.isEmpty() || p == QLatin1String("/"))
        return false;
    return m_context || m_url.scheme() == QLatin1String("resourcealias")
        || (m_url.scheme() == QLatin1String("resource") && !m_url.host().isEmpty());
}

QString FileUrl::path() const
{
    QString p = m_url.path(QUrl::FullyDecoded);
    if (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p.trimmed();
}

QByteArray FileUrl::version() const
{
    return QUrlQuery(m_url).queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded).toLatin1();
}

QUrl FileUrl::resolvedUrl() const
{
    if (m_url.isRelative() && m_context && m_context->archive()) {
        QUrl path = m_url;
        path.setPath(this->path());
        return joinUrl(m_context->archive()->url(), path);
    }
    return m_url;
}

bool FileUrl::exists() const
{
    if (m_url.isRelative() && !m_context)
        return false;
    const QUrl url = resolvedUrl();
    if (m_url.isRelative())
        return m_context->archive() && m_context->archive()->containsPath(url);
    return AbstractArchive::findArchiveWithEntry(url) != nullptr;
}

bool FileUrl::isResolvable() const
{
    const QUrl url = resolvedUrl();
    return !url.isEmpty() && !url.isRelative() && url.scheme() != QLatin1String("resource") && !isAlias();
}

QString FileUrl::contextName() const
{
    if (m_url.isRelative())
        return m_context ? m_context->fullName() : QString();
    return m_url.host(QUrl::FullyDecoded);
}

AbstractArchive* FileUrl::archive() const
{
    if (m_url.isRelative())
        return m_context ? m_context->archive() : nullptr;
    return AbstractArchive::findArchive(m_url);
}

QUrl FileUrl::storageUrlIn(const AbstractArchive* archive) const
{
    const QByteArray version = this->version();
    if (!archive || version.isEmpty())
        return {};
    return archive->entryUrl(storageUrl(version));
}

} // namespace Zdk
