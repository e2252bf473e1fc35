#include "resources/ResourceDigest.h"

#include <QCryptographicHash>
#include <QIODevice>

namespace Zdk {

QByteArray fileContentDigest(QIODevice* device)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (device)
        hash.addData(device);
    return hash.result().toHex();
}

QByteArray contentDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace Zdk
