#include "paintdata/resource/ResourceVersion.h"

#include "paintdata/archive/ArchiveDevice.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QRegularExpression>

namespace Zdk {

QByteArray computeVersion(QIODevice* device)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (device) {
        // Large blocks: the digest, not the reads, should bound the speed.
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 read = 0; (read = device->read(block.data(), block.size())) > 0;)
            hash.addData(block.constData(), int(read));
    }
    return hash.result().toHex();
}

QByteArray computeVersion(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

QByteArray computeVersion(ArchiveDevice& device)
{
    return computeVersion(device.device());
}

bool isStorableVersion(const QByteArray& version)
{
    static const QRegularExpression form(QStringLiteral("^(?:[0-9a-f]{40}|[0-9]{1,20})(?:\\.[A-Za-z0-9]{1,16})?$"));
    return !version.isEmpty() && version.size() <= 64 && form.match(QString::fromLatin1(version)).hasMatch();
}

} // namespace Zdk
