#pragma once
// Image resources over UDIM tile sets found on disk.

#include "resources/image/ResourceImage.h"

#include <optional>

namespace Zdk {

// One entry per file, in the files' order: the file's URL in the context and
// its version ("<sha1 of the content>.image", empty when it can't be read).
std::vector<ResourceImage::TileEntry> tileEntriesFromFiles(const std::vector<TileFile>& files,
                                                           ResourceContext* context);

// A SHA-1 over each tile's version and coordinates (x, then y, 32-bit little
// endian) in map order, as hex followed by ".image": any change of a tile's
// content, place or of the set of tiles changes it.
QByteArray tileSetVersion(const std::vector<ResourceImage::TileEntry>& tiles);

// An initialised tile-set resource whose "originUrl" is its first file; an
// empty owner when initialisation fails.
Owner<ResourceImage> createTileSetResource(const TileFileSet& files, ResourceContext* context);

// The resource over the tiles that a pattern matched; empty for a pattern
// that matched nothing.
Owner<ResourceImage> loadTiledImage(const std::optional<TileFileSet>& pattern, ResourceContext* context);

} // namespace Zdk
