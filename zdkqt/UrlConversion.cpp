#include "zdkqt/UrlConversion.h"

#include "zdkqt/DebugStreams.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace Zdk {
namespace {

QUrl unchanged(const QUrl& url, const QString& diagnostic)
{
    dbgWarning(QStringLiteral("UrlConversion")).noquote() << diagnostic;
    return url;
}

QString mismatch(const char* what, const QUrl& url, const QUrl& reference)
{
    return QStringLiteral("AbsoluteToRelative: No Conversion. %1(url = %2, reference = %3)")
        .arg(QLatin1String(what), url.toString(), reference.toString());
}

// The remaining path is set as a path, not parsed: a name holding ":", "?" or
// "#" must not turn into a scheme, a query or a fragment.
QUrl relativeUrl(const QString& path)
{
    QUrl result;
    result.setPath(path, QUrl::DecodedMode);
    return result;
}

bool hasDriveLetter(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^/[A-Za-z]:(/|$)"));
    return drive.match(path).hasMatch();
}

QString drivePart(const QString& path)
{
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon < 0 ? path : path.left(colon);
}

} // namespace

QUrl AbsoluteToRelative(const QUrl& url, const QUrl& reference)
{
    if (url.isEmpty())
        return unchanged(url, QStringLiteral("AbsoluteToRelative: No Conversion. The url '%1' is empty!").arg(url.toString()));
    if (reference.isEmpty())
        return unchanged(url, QStringLiteral("AbsoluteToRelative: No Conversion. The reference '%1' is empty!")
                                  .arg(reference.toString()));
    if (url.isRelative())
        return unchanged(url, QStringLiteral("AbsoluteToRelative: No Conversion. The url '%1' isn't absolute.")
                                  .arg(url.toString()));
    if (reference.isRelative())
        return unchanged(url, QStringLiteral("AbsoluteToRelative: No Conversion. The reference '%1' isn't absolute.")
                                  .arg(reference.toString()));
    if (url.scheme() != reference.scheme())
        return unchanged(url, mismatch("Scheme mismatch.", url, reference));
    if (url.authority() != reference.authority())
        return unchanged(url, mismatch("Authority mismatch.", url, reference));

    QString path = url.path(QUrl::FullyDecoded);
    QString referencePath = reference.path(QUrl::FullyDecoded);
    if (reference.isParentOf(url))
        return relativeUrl(path.mid(referencePath.size() + (referencePath.endsWith(QLatin1Char('/')) ? 0 : 1)));

    if (url.isLocalFile() != reference.isLocalFile())
        return unchanged(url, mismatch("One of theurls isn't a local file.", url, reference));
    if (url.isLocalFile()) {
        // Only paths of the form /C:/... carry a drive; others share one root.
        const bool drives = hasDriveLetter(path);
        if (drives != hasDriveLetter(referencePath) || (drives && drivePart(path) != drivePart(referencePath)))
            return unchanged(url, mismatch("Drive mismatch.", url, reference));
        if (drives) {
            path.remove(0, 2);
            referencePath.remove(0, 2);
        }
    }

    const QStringList parts = path.split(QLatin1Char('/'));
    const QStringList referenceParts = referencePath.split(QLatin1Char('/'));
    int matched = 0;
    int prefixLength = 0;
    while (matched < parts.size() && matched < referenceParts.size() && parts[matched] == referenceParts[matched]) {
        prefixLength += parts[matched].size() + 1;
        ++matched;
    }
    QString remainder = matched == parts.size() ? QString() : path.mid(prefixLength);
    for (int i = matched; i < referenceParts.size(); ++i)
        remainder.prepend(QStringLiteral("../"));
    return relativeUrl(remainder);
}

QUrl RelativeToAbsolute(const QUrl& base, const QUrl& relative)
{
    QUrl folder = base;
    const QString path = folder.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        folder.setPath(path + QLatin1Char('/'), QUrl::DecodedMode);
    return folder.resolved(relative);
}

QUrl RelativeToAbsolute(const QUrl& base, const QString& relative)
{
    return RelativeToAbsolute(base, QUrl(relative, QUrl::TolerantMode));
}

QUrl ParentUrl(const QUrl& url)
{
    return RelativeToAbsolute(url, QUrl(QStringLiteral("..")));
}

QString displayedUrl(const QUrl& url)
{
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    QString shown;
    if (!url.scheme().isEmpty())
        shown = url.scheme() + QLatin1Char(':');
    if (url.toString().startsWith(shown + QStringLiteral("//"))) {
        // Qt decodes an authority only part by part; a password is never shown.
        shown += QStringLiteral("//");
        if (!url.userName().isEmpty())
            shown += url.userName(QUrl::FullyDecoded) + QLatin1Char('@');
        shown += url.host(QUrl::FullyDecoded);
        if (url.port() >= 0)
            shown += QLatin1Char(':') + QString::number(url.port());
    }
    shown += url.path(QUrl::FullyDecoded);
    if (url.hasQuery())
        shown += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    if (url.hasFragment())
        shown += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    return shown;
}

} // namespace Zdk
