#pragma once
// Collects the per-tile results of a job over a UV-tiled mesh and turns them
// into one multi-tile image resource. Each tile is written to its own
// temporary file as soon as it is added, so pixels do not stay in memory.
#include "zdkqt/TiledImageResources.h"

#include <QTemporaryFile>
#include <QUrl>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace Zdk {

class SurfacesToTiledImage {
public:
    // Tile coordinates (u, v) in UV space, ordered by u, then v.
    using TileKey = std::pair<std::int32_t, std::int32_t>;

    struct Tile {
        QUrl url;
        const ResourceContext* context = nullptr; // null for tiles written here
        // The temporary file holding the tile's pixels; null for tiles entered
        // by URL. Dropping it removes the file from disk.
        std::unique_ptr<QTemporaryFile> file;
    };

    // The resource-image layer must outlive this object.
    explicit SurfacesToTiledImage(ITiledImageResources& resources);

    // Writes the surface to a new temporary file in the run folder and stores
    // it under the key, replacing (and deleting) a previous tile. On failure
    // the previous tile stays and a message is appended to errorText, on a new
    // line when it already holds text.
    bool addTile(const TileKey& key, const Surfaces::Surface& surface, QString& errorText);
    // Enters an existing file by URL, replacing a previous tile.
    void setTileUrl(const TileKey& key, const QUrl& url, const ResourceContext* context = nullptr);

    // Null without tiles or when the resource cannot be created (the tiles
    // then stay for a retry). On success the resource owns the tile files, so
    // each lives exactly as long as the image that reads it, and this object is
    // empty again.
    std::unique_ptr<QObject> createImageResource(const QString& name, ResourceContext* context, int usage,
                                                 int option);

    const std::map<TileKey, Tile>& tiles() const { return tiles_; }

private:
    ITiledImageResources& resources_;
    std::map<TileKey, Tile> tiles_;
};

} // namespace Zdk
