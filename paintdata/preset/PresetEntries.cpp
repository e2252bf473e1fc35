#include "paintdata/preset/PresetEntries.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "zdkqt/QIODeviceStream.h"

#include <QCryptographicHash>

namespace Zdk {

bool writePresetEntry(const Object& root, AbstractArchive& archive, const QString& entry,
                      const std::function<void(std::ostream&, const Object&)>& encode)
{
    ArchiveDevice device(&archive, QUrl(entry), QIODevice::WriteOnly);
    if (!device.isOpen())
        return false;
    {
        Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(device.device())};
        encode(stream, root);
        stream.flush();
    }
    device.close();
    return true;
}

bool copyPresetEntry(const AbstractArchive& source, const QString& sourceEntry, AbstractArchive& destination,
                     const QString& destinationEntry)
{
    ArchiveDevice from(const_cast<AbstractArchive*>(&source), QUrl(sourceEntry), QIODevice::ReadOnly);
    if (!from.isOpen() && !destination.containsPath(QUrl(destinationEntry)))
        return false;
    ArchiveDevice to(&destination, QUrl(destinationEntry), QIODevice::WriteOnly);
    const bool copied = from.isOpen() && to.isOpen() && to->write(from->readAll()) >= 0;
    to.close();
    from.close();
    return copied;
}

bool clearPresetEntry(AbstractArchive& archive, const QString& entry)
{
    if (!archive.containsPath(QUrl(entry)))
        return true;
    ArchiveDevice device(&archive, QUrl(entry), QIODevice::WriteOnly);
    const bool opened = device.isOpen();
    device.close();
    return opened;
}

QByteArray presetVersionDigest(const QByteArray& bytes, const char* extension)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() + '.' + QByteArray(extension);
}

} // namespace Zdk
