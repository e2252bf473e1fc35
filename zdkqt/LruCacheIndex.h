#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace Zdk {

// The recency index of the file cache ("cache_data"): the keys, most recent
// first, each as a Qt data stream byte array, one after another with no count
// or header.
QByteArray encodeCacheIndex(const QList<QByteArray>& keys);

// The keys of an index, or why it is not one this cache wrote (a truncated
// key, or a key listed twice).
std::expected<QList<QByteArray>, QString> decodeCacheIndex(const QByteArray& data);

} // namespace Zdk
