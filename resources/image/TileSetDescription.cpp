#include "resources/image/TileSetDescription.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/resource/ResourceErrors.h"
#include "zdkqt/DebugStreams.h"

#include <QDataStream>

#include <algorithm>
#include <cstring>

namespace Zdk {

namespace {

constexpr qint32 kFormatVersion = 1;
constexpr int kMarkerSize = sizeof kTileSetDescriptionMarker - 1;

QString channel()
{
    return QStringLiteral("ResourceImage");
}

// "<what> at <url>", followed by the device's own explanation when it has one.
QString deviceFailure(const char* what, const QUrl& url, const ArchiveDevice& device)
{
    QString message = ResourceImage::tr(what).arg(url.toString());
    if (device.device() && !device->errorString().isEmpty())
        message += QStringLiteral(": ") + device->errorString();
    return message;
}

bool startsWithMarker(AbstractArchive* archive, const QUrl& url)
{
    const std::optional<SharedAlignedBuffer> head = archive->readAll(url, kMarkerSize);
    return head && head->bytes().size() == std::size_t(kMarkerSize)
           && std::memcmp(head->bytes().data(), kTileSetDescriptionMarker, kMarkerSize) == 0;
}

} // namespace

void writeTileSetDescription(const ResourceImage::TileSet& set, const FileUrl& destination)
{
    const QUrl resolved = destination.resolvedUrl();
    ArchiveDevice device(destination.archive(), resolved, QIODevice::WriteOnly);
    if (!device.isOpen() || !device->isWritable()) {
        dbgError(channel()) << deviceFailure("Failed to write image at %1", resolved, device);
        throw save_resource_error("fail to open image desc file");
    }
    if (device->write(kTileSetDescriptionMarker, kMarkerSize) != kMarkerSize)
        throw save_resource_error("fail to write image desc file");
    QDataStream stream(device.device());
    stream << kFormatVersion << qint32(set.namingIndex) << qint32(set.tiles.size());
    for (const auto& [tile, surface] : set.tiles)
        stream << qint32(tile.x()) << qint32(tile.y()) << surface.version;
    if (stream.status() != QDataStream::Ok)
        throw save_resource_error("fail to write image desc file");
    // Closing may itself fail (some archives store the bytes only then): let it throw.
    device.close();
}

std::optional<ResourceImage::TileSet> readTileSetDescription(const FileUrl& url)
{
    AbstractArchive* archive = url.archive();
    const QUrl resolved = url.resolvedUrl();
    if (!archive || !startsWithMarker(archive, resolved))
        return std::nullopt;

    ArchiveDevice device(archive, resolved, QIODevice::ReadOnly);
    if (!device.isOpen() || !device->isReadable() || !device->seek(kMarkerSize)) {
        dbgError(channel()) << deviceFailure("Failed to read image at %1", resolved, device);
        return std::nullopt;
    }
    QDataStream stream(device.device());
    ResourceImage::TileSet set;
    qint32 formatVersion = 0;
    stream >> formatVersion;
    // A description of another format version can't be understood: no tiles.
    if (formatVersion != kFormatVersion)
        return set;
    qint32 namingIndex = 0;
    qint32 count = 0;
    stream >> namingIndex >> count;
    set.namingIndex = namingIndex;
    for (qint32 i = 0; i < count; ++i) {
        qint32 x = 0;
        qint32 y = 0;
        QByteArray version;
        stream >> x >> y >> version;
        // A description cut short keeps the tiles read whole before the cut.
        if (stream.status() != QDataStream::Ok) {
            dbgError(channel()) << ResourceImage::tr("Truncated tile set description at %1").arg(resolved.toString());
            break;
        }
        const UvTile tile(x, y);
        const auto at = std::lower_bound(set.tiles.begin(), set.tiles.end(), tile,
                                         [](const ResourceImage::TileEntry& entry, const UvTile& t) {
                                             return tileLess(entry.first, t);
                                         });
        // A repeated tile keeps its first record.
        if (at != set.tiles.end() && at->first == tile)
            continue;
        const FileUrl stored(archive->entryUrl(FileUrl::storageUrl(version)), nullptr);
        set.tiles.insert(at, {tile, {stored, version}});
    }
    return set;
}

} // namespace Zdk
