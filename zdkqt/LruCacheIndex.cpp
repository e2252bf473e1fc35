#include "zdkqt/LruCacheIndex.h"

#include <QDataStream>
#include <QSet>

namespace Zdk {

QByteArray encodeCacheIndex(const QList<QByteArray>& keys)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    for (const QByteArray& key : keys)
        stream << key;
    return data;
}

std::expected<QList<QByteArray>, QString> decodeCacheIndex(const QByteArray& data)
{
    QDataStream stream(data);
    QList<QByteArray> keys;
    QSet<QByteArray> seen;
    while (!stream.atEnd()) {
        QByteArray key;
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            return std::unexpected(QStringLiteral("truncated key after %1 keys").arg(keys.size()));
        if (seen.contains(key))
            return std::unexpected(QStringLiteral("key %1 listed twice").arg(keys.size()));
        seen.insert(key);
        keys.append(key);
    }
    return keys;
}

} // namespace Zdk
