#pragma once
// URL rules shared by the archive kinds.
#include <QString>
#include <QUrl>

#include <optional>

namespace Zdk {

// The root's path taken as a folder, then `relative` resolved against it.
QUrl joinUrl(const QUrl& base, const QUrl& relative);

// `url` with "." and ".." segments of its fully decoded path resolved; nothing
// when the path holds a NUL character or climbs above its first segment. The
// decoded path is what becomes a file name, so percent-encoded dots and
// slashes count as the real ones.
std::optional<QUrl> withoutDotSegments(const QUrl& url);

// The text of `url` relative to `root` ("paint/document.bin"); `root` must be
// a parent of `url`.
QString relativeEntryPath(const QUrl& url, const QUrl& root);

} // namespace Zdk
