#include "resources/image/TileSetResource.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

namespace Zdk {

std::vector<ResourceImage::TileEntry> tileEntriesFromFiles(const std::vector<TileFile>& files,
                                                           ResourceContext* context)
{
    std::vector<ResourceImage::TileEntry> entries;
    entries.reserve(files.size());
    for (const TileFile& file : files) {
        QFile device(file.path);
        // An unreadable tile still belongs to the set; loading reports it.
        const QByteArray version =
            device.open(QIODevice::ReadOnly) ? ResourceImage::versionOfDevice(&device) : QByteArray();
        entries.push_back({file.tile, {FileUrl(QUrl::fromLocalFile(file.path), context), version}});
    }
    return entries;
}

QByteArray tileSetVersion(const std::vector<ResourceImage::TileEntry>& tiles)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto& [tile, surface] : tiles) {
        hash.addData(surface.version);
        const qint32 coordinates[2] = {qToLittleEndian<qint32>(tile.x()), qToLittleEndian<qint32>(tile.y())};
        hash.addData(reinterpret_cast<const char*>(coordinates), sizeof coordinates);
    }
    return hash.result().toHex() + '.' + ResourceImage::typeName().toLatin1();
}

Owner<ResourceImage> createTileSetResource(const TileFileSet& files, ResourceContext* context)
{
    auto* resource =
        new ResourceImage(files, context, files.namingIndex, tileEntriesFromFiles(files.files, context));
    if (!resource->initialize()) {
        delete resource;
        return {};
    }
    if (!files.files.empty())
        resource->setMetaData(MetaDataKeys::OriginUrl, QUrl::fromLocalFile(files.files.front().path));
    return Owner<ResourceImage>(resource);
}

Owner<ResourceImage> loadTiledImage(const std::optional<TileFileSet>& pattern, ResourceContext* context)
{
    if (!pattern || pattern->files.empty())
        return {};
    return createTileSetResource(*pattern, context);
}

} // namespace Zdk
