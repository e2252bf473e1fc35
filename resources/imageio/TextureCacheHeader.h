#pragma once
// The header of a texture cache file: a QVariantMap in Qt's data-stream
// encoding (big-endian, Qt 5.15's stream version).
#include <QVariantMap>

class QIODevice;

namespace Zdk::TextureCacheHeader {

// Writes the map with QDataStream; false when the stream failed.
bool write(QIODevice& device, const QVariantMap& header);

// Reads a map whose values are numbers and strings only, the only kinds a
// header holds. Anything else (other value types, oversized keys or strings,
// a stream that ends early) gives an empty map, without allocating what the
// bytes announce: the header comes from outside.
QVariantMap read(QIODevice& device);

} // namespace Zdk::TextureCacheHeader
