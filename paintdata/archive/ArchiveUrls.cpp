#include "paintdata/archive/ArchiveUrls.h"

#include "zdkqt/UrlConversion.h"

#include <QStringList>

#include <algorithm>

namespace Zdk {

QUrl joinUrl(const QUrl& base, const QUrl& relative)
{
    return RelativeToAbsolute(base, relative);
}

std::optional<QUrl> withoutDotSegments(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.contains(QChar(0)))
        return std::nullopt;
    const QStringList segments = path.split(QLatin1Char('/'));
    const auto isDot = [](const QString& segment) {
        return segment == QLatin1String(".") || segment == QLatin1String("..");
    };
    if (std::none_of(segments.begin(), segments.end(), isDot))
        return url;

    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList kept;
    for (int i = absolute ? 1 : 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        if (segment == QLatin1String("..")) {
            if (kept.isEmpty())
                return std::nullopt;
            kept.removeLast();
        } else if (segment != QLatin1String(".")) {
            kept.append(segment);
        }
    }
    QString normalised = (absolute ? QStringLiteral("/") : QString()) + kept.join(QLatin1Char('/'));
    if (isDot(segments.last()) && !kept.isEmpty())
        normalised += QLatin1Char('/');
    QUrl result = url;
    result.setPath(normalised, QUrl::DecodedMode);
    return result;
}

QString relativeEntryPath(const QUrl& url, const QUrl& root)
{
    return AbsoluteToRelative(url, root).path(QUrl::FullyDecoded);
}

} // namespace Zdk
