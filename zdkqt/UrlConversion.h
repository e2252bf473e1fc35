#pragma once
// Conversions between absolute URLs and URLs relative to a folder URL, as the
// archives use them to name their entries.
#include <QString>
#include <QUrl>

namespace Zdk {

// The relative URL that leads from the folder `reference` to `url`, or `url`
// unchanged (with a developer warning) when they share no root: empty or
// relative arguments, other scheme, authority or drive, or only one local file.
QUrl AbsoluteToRelative(const QUrl& url, const QUrl& reference);

// `relative` resolved against `base` taken as a folder.
QUrl RelativeToAbsolute(const QUrl& base, const QUrl& relative);
QUrl RelativeToAbsolute(const QUrl& base, const QString& relative);

// The folder that holds `url`, ending with "/".
QUrl ParentUrl(const QUrl& url);

// `url` as a person would write it in a message: a local file as its path,
// anything else with every part decoded (no "%20" or "%23").
QString displayedUrl(const QUrl& url);

} // namespace Zdk
