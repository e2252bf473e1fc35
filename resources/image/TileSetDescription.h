#pragma once
// The entry that lists a stored tile set's tiles: each tile's pixels are
// stored beside it in "resources/<tile version>" of the same archive, so
// tiles of equal content share one entry.
//
// Layout: the 8 bytes ".KxTID..", then big-endian through QDataStream: the
// format version (qint32, 1), the naming index (qint32), the tile count
// (qint32) and per tile in tile order x, y (qint32) and the version as a
// serialised QByteArray.

#include "resources/image/ResourceImage.h"

#include <optional>

namespace Zdk {

// The first bytes of every description entry.
inline constexpr char kTileSetDescriptionMarker[] = ".KxTID..";

// Writes the description of the set at the destination; throws
// save_resource_error when the destination can't be written.
void writeTileSetDescription(const ResourceImage::TileSet& set, const FileUrl& destination);

// The tile set an entry describes, its tiles pointing at their stored
// entries; none for an entry that is no description (a plain image) or
// can't be read. A description of another format version has no tiles.
std::optional<ResourceImage::TileSet> readTileSetDescription(const FileUrl& url);

} // namespace Zdk
