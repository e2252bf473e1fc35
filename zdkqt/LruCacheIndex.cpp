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

std::optional<QList<QByteArray>> decodeCacheIndex(const QByteArray& data, QString* reason)
{
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    QDataStream stream(data);
    QList<QByteArray> keys;
    QSet<QByteArray> seen;
    while (!stream.atEnd()) {
        QByteArray key;
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            return refuse(QStringLiteral("truncated key after %1 keys").arg(keys.size()));
        if (seen.contains(key))
            return refuse(QStringLiteral("key %1 listed twice").arg(keys.size()));
        seen.insert(key);
        keys.append(key);
    }
    return keys;
}

} // namespace Zdk
