// UDIM tile sets: recognising tile files by name, finding a set's files in a
// folder, and an image resource over a set's tiles.
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/image/TileNaming.h"
#include "resources/image/TileSetResource.h"
#include "testing/ImageBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Zdk;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::vector<QString> fileNames(const TileFileSet& set)
{
    std::vector<QString> names;
    for (const TileFile& file : set.files)
        names.push_back(QFileInfo(file.path).fileName());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TileNamingTest, NamesParseToBaseAndTileOrAreNoTiles)
{
    struct Case
    {
        QString name;
        std::optional<std::pair<QString, UvTile>> expected;
    };
    const Case cases[] = {
        {QStringLiteral("wood.1001.png"), std::pair{QStringLiteral("wood"), UvTile(0, 0)}},
        {QStringLiteral("wood-1002.png"), std::pair{QStringLiteral("wood"), UvTile(1, 0)}},
        {QStringLiteral("wood_1011.png"), std::pair{QStringLiteral("wood"), UvTile(0, 1)}},
        {QStringLiteral("wood.1010.PNG"), std::pair{QStringLiteral("wood"), UvTile(9, 0)}},
        {QStringLiteral("wood.1000.png"), std::pair{QStringLiteral("wood"), UvTile(9, -1)}},
        {QStringLiteral("img2021.1001.png"), std::pair{QStringLiteral("img2021"), UvTile(0, 0)}},
        {QStringLiteral("/maps/v2.0/ao.1023.jpg"), std::pair{QStringLiteral("ao"), UvTile(2, 2)}},
        {QStringLiteral("wood.0999.png"), std::nullopt},
        {QStringLiteral("wood.1001.txt"), std::nullopt},
        {QStringLiteral("1001.png"), std::nullopt},
        {QStringLiteral("wood12345.png"), std::nullopt},
        {QStringLiteral("wood.png"), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto match = matchTileNaming(c.name, QFileInfo(c.name).suffix());
        ASSERT_EQ(match.has_value(), c.expected.has_value()) << c.name.toStdString();
        if (!match)
            continue;
        EXPECT_EQ(match->baseName, c.expected->first) << c.name.toStdString();
        EXPECT_EQ(match->tile, c.expected->second) << c.name.toStdString();
        // Formatting gives back the dotted name of the same tile.
        const QString formatted = formatTileName(match->baseName, match->tile) + QStringLiteral(".png");
        EXPECT_EQ(matchTileNaming(formatted, QStringLiteral("png"))->tile, match->tile) << formatted.toStdString();
    }
}

TEST(TileNamingTest, TheMariConventionNamesAndParsesEveryTileOfTheTenColumns)
{
    const UdimNamingConvention& mari = udimNamingConventions().at(0);
    EXPECT_EQ(mari.name, "Mari");
    EXPECT_THROW(udimNamingConventions().at(1), std::out_of_range);
    EXPECT_EQ(mari.tileFileName(QStringLiteral("albedo"), UvTile(3, 1)), QStringLiteral("albedo.1014"));
    for (int v = 0; v < 90; ++v) {
        for (int u = 0; u < 10; ++u) {
            const auto parsed = mari.parseTileFileName(mari.tileFileName(QStringLiteral("albedo"), UvTile(u, v)) + ".png");
            ASSERT_TRUE(parsed) << u << "," << v;
            EXPECT_EQ(parsed->second, UvTile(u, v));
            EXPECT_EQ(parsed->first, QStringLiteral("albedo"));
        }
    }
    // Beyond 9999 the number has five digits and is no tile.
    EXPECT_FALSE(mari.parseTileFileName(mari.tileFileName(QStringLiteral("albedo"), UvTile(0, 900)) + ".png"));
    struct Case {
        const char* name;
        std::optional<UvTile> tile;
    };
    for (const Case& c : {Case{"C:/maps/albedo_1012.exr", UvTile(1, 1)}, Case{"rough-1020.tif", UvTile(9, 1)},
                         Case{"albedo.1001_png", UvTile(0, 0)}, Case{"albedo.1000.png", UvTile(9, -1)},
                         Case{"albedo.0101.png", std::nullopt}, Case{"albedo1001.png", std::nullopt},
                         Case{"albedo.1001", std::nullopt}, Case{"  .1001.png", std::nullopt},
                         Case{"maps/.1001.png", std::nullopt}}) {
        const auto parsed = mari.parseTileFileName(QString::fromLatin1(c.name));
        EXPECT_EQ(parsed.has_value(), c.tile.has_value()) << c.name;
        if (parsed && c.tile) {
            EXPECT_EQ(parsed->second, *c.tile) << c.name;
        }
    }
}

TEST(TileNamingTest, FindTileFilesKeepsOneBaseNameAndSuffix)
{
    QTemporaryDir folder;
    const QByteArray png = Testing::pngBytes(Qt::red);
    for (const char* name : {"wood.1001.png", "wood-1002.png", "wood_1011.png", "wood.1003.PNG", "wood.1001.jpg",
                             "WOOD.1002.PNG", "wood.0999.png", "wood.1004.txt", "woods.1005.png", ".wood.1006.png"})
        writeFile(folder.filePath(QString::fromLatin1(name)), png);

    QString error;
    const auto set = findTileFiles(folder.filePath(QStringLiteral("wood.1001.png")), &error);
    ASSERT_TRUE(set.has_value()) << error.toStdString();
    EXPECT_EQ(set->name, QStringLiteral("wood"));
    EXPECT_EQ(fileNames(*set), (std::vector<QString>{QStringLiteral("wood-1002.png"), QStringLiteral("wood.1001.png"),
                                                      QStringLiteral("wood.1003.PNG"), QStringLiteral("wood_1011.png")}));
    for (const TileFile& file : set->files)
        EXPECT_TRUE(QFileInfo(file.path).isAbsolute());

    // The same base name with another suffix is another set.
    const auto jpg = findTileFiles(folder.filePath(QStringLiteral("wood.1001.jpg")));
    ASSERT_TRUE(jpg.has_value());
    EXPECT_EQ(fileNames(*jpg), std::vector<QString>{QStringLiteral("wood.1001.jpg")});

    const auto noTile = parseTilePattern(folder.filePath(QStringLiteral("wood.0999.png")), &error);
    ASSERT_FALSE(noTile.has_value());
    EXPECT_EQ(error, QStringLiteral("no tile info found"));
    // A tile name whose file (and any sibling) is missing matches nothing.
    const auto missing = parseTilePattern(folder.filePath(QStringLiteral("stone.1001.png")), &error);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(error, QStringLiteral("no file matches the given pattern"));
    EXPECT_FALSE(loadTiledImage(missing, nullptr));
}

class TileSetResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("tileproject"), project.get(), 1, nullptr);
    }
    void TearDown() override { ResourcesManager_::instance().destroyContext(context); }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> project = std::make_unique<MemoryArchive>(QStringLiteral("tileproject"));
    ResourceContext* context = nullptr;
    QTemporaryDir folder;
};

TEST_F(TileSetResourceTest, TwoTilesLoadWithTheirPixelsUnderAStableVersion)
{
    writeFile(folder.filePath(QStringLiteral("ao.1001.png")), Testing::pngBytes(Qt::red, QSize(4, 2)));
    writeFile(folder.filePath(QStringLiteral("ao.1012.png")), Testing::pngBytes(Qt::blue, QSize(2, 2)));

    const auto pattern = parseTilePattern(folder.filePath(QStringLiteral("ao.1012.png")));
    Owner<ResourceImage> image = loadTiledImage(pattern, context);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isTileSet());
    EXPECT_EQ(image->name(), QStringLiteral("ao"));
    EXPECT_EQ(image->tiles(), (std::vector<UvTile>{UvTile(0, 0), UvTile(1, 1)}));
    EXPECT_TRUE(image->version().endsWith(".image"));
    EXPECT_EQ(image->version().size(), 46);
    QString suffix;
    QString format;
    image->fileFormat(suffix, format);
    EXPECT_EQ(suffix, QStringLiteral("png"));
    image->load();
    ASSERT_TRUE(image->isLoaded());
    EXPECT_TRUE(image->loadError().isEmpty()) << image->loadError().toStdString();
    EXPECT_EQ(image->tileImage(UvTile(0, 0)).size(), QSize(4, 2));
    EXPECT_EQ(image->tileImage(UvTile(0, 0)).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image->tileImage(UvTile(1, 1)).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(image->tileImage(UvTile(1, 0)).isNull());

    // The version depends on the tiles, not on the order the folder listed them.
    TileFileSet reversed = *pattern;
    std::reverse(reversed.files.begin(), reversed.files.end());
    EXPECT_EQ(createTileSetResource(reversed, context)->version(), image->version());
    // Moving a tile, or changing a tile's pixels, gives another version.
    TileFileSet moved = *pattern;
    moved.files.front().tile += UvTile(2, 0);
    EXPECT_NE(createTileSetResource(moved, context)->version(), image->version());
    writeFile(folder.filePath(QStringLiteral("ao.1012.png")), Testing::pngBytes(Qt::green, QSize(2, 2)));
    EXPECT_NE(loadTiledImage(parseTilePattern(folder.filePath(QStringLiteral("ao.1001.png"))), context)->version(),
              image->version());
}

TEST_F(TileSetResourceTest, UnreadableTileIsReportedAndStoringAMissingTileRefusesClearly)
{
    writeFile(folder.filePath(QStringLiteral("ao.1001.png")), Testing::pngBytes(Qt::red));
    writeFile(folder.filePath(QStringLiteral("ao.1002.png")), "not a png");
    Owner<ResourceImage> image = loadTiledImage(parseTilePattern(folder.filePath(QStringLiteral("ao.1001.png"))), context);
    ASSERT_TRUE(image);
    image->load();
    EXPECT_EQ(image->tileImage(UvTile(0, 0)).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(image->tileImage(UvTile(1, 0)).isNull());
    EXPECT_TRUE(image->loadError().startsWith(QStringLiteral("tile 1002: ")));

    // A tile whose file went away can't be stored: the save fails, no
    // description names the missing tile.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("ao.1002.png"))));
    auto target = std::make_unique<MemoryArchive>(QStringLiteral("tiletarget"));
    ASSERT_TRUE(target->registerArchive());
    try {
        image->copyToArchive(target.get());
        ADD_FAILURE() << "a tile set with a missing tile was stored";
    } catch (const save_resource_error& error) {
        EXPECT_STREQ(error.what(), "invalid resource image");
    }
    EXPECT_FALSE(target->containsPath(FileUrl::storageUrl(image->version())));
}

} // namespace
