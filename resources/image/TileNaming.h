#pragma once
// UDIM tile sets on disk: one image file per UV tile, sharing a base name and
// a suffix, told apart by a four-digit tile number ("wood.1001.png" is the
// tile (0, 0), "wood.1012.png" the tile (1, 1)).

#include <Eigen/Core>

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Zdk {

// Tile coordinates: x along u, y along v.
using UvTile = Eigen::Vector2i;

// Orders tiles by x, then y: the order of a tile set's map.
bool tileLess(const UvTile& a, const UvTile& b);

struct TileNamingMatch
{
    QString baseName;
    int namingIndex = 0;
    UvTile tile = UvTile::Zero();
};

struct TileFile
{
    QString path; // absolute
    UvTile tile = UvTile::Zero();
};

struct TileFileSet
{
    QString name; // the base name shared by the files
    int namingIndex = 0;
    std::vector<TileFile> files; // in the order the folder listed them
};

// A way of naming the files of a tile set: the file name of a tile, and the
// base name and tile a file name carries (nothing when it carries none).
struct UdimNamingConvention {
    std::string_view name;
    QString (*tileFileName)(const QString& baseName, const UvTile& tile);
    std::optional<std::pair<QString, UvTile>> (*parseTileFileName)(const QString& fileName);
};

// The conventions, by naming index; there is one, "Mari".
const std::array<UdimNamingConvention, 1>& udimNamingConventions();

// The tile number of a tile in the only convention there is ("Mari"): 1001 + x + 10 y.
int udimNumber(const UvTile& tile);
// "<base>.<tile number>", without suffix.
QString formatTileName(const QString& baseName, const UvTile& tile);

// The base name and tile that a path (or bare file name) carries, when its
// suffix is a readable image format.
std::optional<TileNamingMatch> matchTileNaming(const QString& path, const QString& suffix);

// The files of the folder of a tile file that belong to its set: the same
// base name (case-sensitive) and suffix (case-insensitive). Without a set,
// `error` says why: "no tile info found" or "no file matches the given
// pattern". (An optional rather than a std::expected: the fuzz build's
// compiler cannot build a std::expected of these.)
std::optional<TileFileSet> findTileFiles(const QString& path, QString* error = nullptr);

// Whether a chosen file stands for a tile set: the set of files matching its
// name, or why not.
std::optional<TileFileSet> parseTilePattern(const QString& path, QString* error = nullptr);

} // namespace Zdk
