#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Zdk {

// The recency index of the file cache ("cache_data"): the keys, most recent
// first, each as a Qt data stream byte array, one after another with no count
// or header.
QByteArray encodeCacheIndex(const QList<QByteArray>& keys);

// The keys of an index, or nothing when it is not one this cache wrote (a
// truncated key, or a key listed twice); `reason` then tells which.
std::optional<QList<QByteArray>> decodeCacheIndex(const QByteArray& data, QString* reason = nullptr);

} // namespace Zdk
