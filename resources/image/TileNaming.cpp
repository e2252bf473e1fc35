#include "resources/image/TileNaming.h"

#include "resources/image/ResourceImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Zdk {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("ResourceImage", text);
}

// The "Mari" convention. The separator before the number may be ".", "-" or
// "_", the number has no leading zero, and the lookbehind keeps a number from
// being cut out of a longer run of digits.
std::optional<std::pair<QString, UvTile>> parseMariName(const QString& path)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(.+?)[\.\-\_](?<!\d)([1-9]\d{3}).[a-zA-Z0-9]+$)"));
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    const QString baseName = QFileInfo(match.captured(1)).fileName().trimmed();
    if (baseName.isEmpty())
        return std::nullopt;
    const int n = match.captured(2).toInt() - 1;
    // n is at least 999 here, so plain division and remainder floor.
    return std::pair{baseName, UvTile(n % 10, n / 10 - 100)};
}

} // namespace

const std::array<UdimNamingConvention, 1>& udimNamingConventions()
{
    static const std::array<UdimNamingConvention, 1> conventions = {
        UdimNamingConvention{"Mari", &formatTileName, &parseMariName}};
    return conventions;
}

bool tileLess(const UvTile& a, const UvTile& b)
{
    return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
}

int udimNumber(const UvTile& tile)
{
    return 1001 + tile.x() + 10 * tile.y();
}

QString formatTileName(const QString& baseName, const UvTile& tile)
{
    return QStringLiteral("%1.%2").arg(baseName).arg(udimNumber(tile));
}

std::optional<TileNamingMatch> matchTileNaming(const QString& path, const QString& suffix)
{
    if (!supportedImageFormats().contains(suffix, Qt::CaseInsensitive))
        return std::nullopt;
    const auto parsed = udimNamingConventions().at(0).parseTileFileName(path);
    if (!parsed)
        return std::nullopt;
    return TileNamingMatch{parsed->first, 0, parsed->second};
}

std::optional<TileFileSet> findTileFiles(const QString& path, QString* error)
{
    const auto fail = [error](const QString& why) -> std::optional<TileFileSet> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const std::optional<TileNamingMatch> first = matchTileNaming(path, suffix);
    if (!first)
        return fail(translated("no tile info found"));

    TileFileSet set{first->baseName, first->namingIndex, {}};
    const QFileInfoList entries =
        info.absoluteDir().entryInfoList(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (entry.suffix().compare(suffix, Qt::CaseInsensitive) != 0)
            continue;
        const auto parsed = parseMariName(entry.fileName());
        if (parsed && parsed->first == set.name)
            set.files.push_back({entry.absoluteFilePath(), parsed->second});
    }
    if (set.files.empty())
        return fail(translated("no file matches the given pattern"));
    return set;
}

std::optional<TileFileSet> parseTilePattern(const QString& path, QString* error)
{
    return findTileFiles(path, error);
}

} // namespace Zdk
