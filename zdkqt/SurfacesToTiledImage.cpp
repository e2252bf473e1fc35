#include "zdkqt/SurfacesToTiledImage.h"

#include "zdkqt/TempDirManager.h"

#include <QCoreApplication>

namespace Zdk {

namespace {

void appendError(QString& errorText, const char* message)
{
    if (!errorText.isEmpty())
        errorText += QLatin1Char('\n');
    errorText += QCoreApplication::translate("SurfacesToTiledImage", message);
}

} // namespace

SurfacesToTiledImage::SurfacesToTiledImage(ITiledImageResources& resources)
    : resources_(resources)
{
}

bool SurfacesToTiledImage::addTile(const TileKey& key, const Surfaces::Surface& surface, QString& errorText)
{
    std::unique_ptr<QTemporaryFile> file = TempDirManager_::createTemporaryFile(
        QStringLiteral("image.XXXXXX.%1").arg(ITiledImageResources::imageFileSuffix));
    if (!file) {
        appendError(errorText, QT_TRANSLATE_NOOP("SurfacesToTiledImage", "Failed to create a temporary file."));
        return false;
    }
    if (!resources_.writeSurfaceImage(surface, *file, errorText)) {
        appendError(errorText, QT_TRANSLATE_NOOP("SurfacesToTiledImage", "Failed to serialize an image tile."));
        return false;
    }
    file->close();
    Tile tile;
    tile.url = QUrl::fromLocalFile(file->fileName());
    tile.file = std::move(file);
    tiles_.insert_or_assign(key, std::move(tile));
    return true;
}

void SurfacesToTiledImage::setTileUrl(const TileKey& key, const QUrl& url, const ResourceContext* context)
{
    tiles_.insert_or_assign(key, Tile{url, context, nullptr});
}

std::unique_ptr<QObject> SurfacesToTiledImage::createImageResource(const QString& name, ResourceContext* context,
                                                                   int usage, int option)
{
    if (tiles_.empty())
        return nullptr;
    ITiledImageResources::ImageDescription description;
    description.name = name;
    description.option = option;
    for (const auto& [key, tile] : tiles_)
        description.tiles.push_back(
            {resources_.resolvedUrl(tile.url, tile.context).toLocalFile(), QPoint(key.first, key.second)});

    std::unique_ptr<QObject> resource = resources_.createTiledResourceImage(description, context);
    if (!resource)
        return nullptr;
    resources_.setUsage(*resource, usage);
    for (auto& [key, tile] : tiles_) {
        if (tile.file)
            tile.file.release()->setParent(resource.get());
    }
    tiles_.clear();
    return resource;
}

} // namespace Zdk
