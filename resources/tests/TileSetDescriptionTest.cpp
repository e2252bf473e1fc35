// Stored UDIM tile sets: the description entry that lists the tiles, storing
// a set into a project's archive and recreating it from there.
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/TypedResourceLookup.h"
#include "resources/image/TileSetDescription.h"
#include "resources/image/TileSetResource.h"
#include "testing/ImageBytes.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

class TileSetDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("descproject"), project.get(), 1, nullptr);
    }
    void TearDown() override { ResourcesManager_::instance().destroyContext(context); }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void put(const QUrl& entry, const QByteArray& bytes)
    {
        ArchiveDevice device(project.get(), project->entryUrl(entry), QIODevice::WriteOnly);
        ASSERT_TRUE(device.isOpen());
        device->write(bytes);
        device.close();
    }
    QByteArray entryBytes(const QUrl& entry) const
    {
        const auto bytes = project->readAll(project->entryUrl(entry));
        return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->bytes().data()), qsizetype(bytes->bytes().size()))
                     : QByteArray();
    }
    FileUrl entry(const char* path) const { return FileUrl(project->entryUrl(QUrl(QString::fromLatin1(path))), nullptr); }

    // A three-tile set from files: tiles 1001 and 1012 share their content.
    Owner<ResourceImage> threeTiles()
    {
        writeFile(QStringLiteral("ao.1001.png"), Testing::pngBytes(Qt::red));
        writeFile(QStringLiteral("ao.1002.png"), Testing::pngBytes(Qt::blue, QSize(2, 2)));
        writeFile(QStringLiteral("ao.1012.png"), Testing::pngBytes(Qt::red));
        return loadTiledImage(parseTilePattern(folder.filePath(QStringLiteral("ao.1001.png"))), context);
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> project = std::make_unique<MemoryArchive>(QStringLiteral("descproject"));
    ResourceContext* context = nullptr;
    QTemporaryDir folder;
};

TEST_F(TileSetDescriptionTest, StoredSetSharesEqualTilesAndComesBackFromItsDescription)
{
    Owner<ResourceImage> image = threeTiles();
    ASSERT_TRUE(image);
    const ResourceImage::TileSet original = image->tileSet();
    ASSERT_EQ(original.tiles.size(), 3u);
    ASSERT_EQ(original.tiles[0].second.version, original.tiles[2].second.version);

    const FileUrl stored = image->storeInArchive(project.get());
    const QUrl descriptionEntry = FileUrl::storageUrl(image->version());
    EXPECT_EQ(stored.resolvedUrl(), project->entryUrl(descriptionEntry));

    // One description of 20 + 58 n bytes, and one entry per distinct tile
    // content, each a copy of its tile's file.
    const QByteArray description = entryBytes(descriptionEntry);
    EXPECT_EQ(description.size(), 20 + 58 * 3);
    EXPECT_TRUE(description.startsWith(".KxTID.."));
    EXPECT_EQ(entryBytes(FileUrl::storageUrl(original.tiles[0].second.version)), Testing::pngBytes(Qt::red));
    EXPECT_EQ(entryBytes(FileUrl::storageUrl(original.tiles[1].second.version)),
              Testing::pngBytes(Qt::blue, QSize(2, 2)));

    // The resource now names its description, its tiles their entries.
    EXPECT_EQ(image->fileUrl().resolvedUrl(), project->entryUrl(descriptionEntry));
    for (const auto& [tile, surface] : image->tileSet().tiles)
        EXPECT_EQ(surface.url.resolvedUrl(), project->entryUrl(FileUrl::storageUrl(surface.version)));

    // Reading the description gives the same tiles, versions and naming.
    const std::optional<ResourceImage::TileSet> read = readTileSetDescription(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->namingIndex, original.namingIndex);
    ASSERT_EQ(read->tiles.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->tiles[i].first, original.tiles[i].first);
        EXPECT_EQ(read->tiles[i].second.version, original.tiles[i].second.version);
    }

    // A resource created on the stored URL, as a project does when it opens,
    // is the tile set again and decodes its tiles from their entries.
    const QUrl url(QStringLiteral("/ao?version=") + QString::fromLatin1(image->version()));
    image.reset();
    Owner<ResourceImage> restored = createOwnerFromStorage<ResourceImage>(url, context);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isTileSet());
    EXPECT_EQ(restored->tiles(), (std::vector<UvTile>{UvTile(0, 0), UvTile(1, 0), UvTile(1, 1)}));
    restored->load();
    ASSERT_TRUE(restored->isLoaded());
    EXPECT_TRUE(restored->loadError().isEmpty()) << restored->loadError().toStdString();
    EXPECT_EQ(restored->tileImage(UvTile(1, 1)).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(restored->tileImage(UvTile(1, 0)).size(), QSize(2, 2));
    EXPECT_EQ(restored->tileImage(UvTile(1, 0)).pixelColor(1, 1), QColor(Qt::blue));

    // Stored again into another archive, the stored set copies its entries.
    auto other = std::make_unique<MemoryArchive>(QStringLiteral("descother"));
    ASSERT_TRUE(other->registerArchive());
    restored->storeInArchive(other.get());
    EXPECT_TRUE(other->containsPath(FileUrl::storageUrl(original.tiles[1].second.version)));
    EXPECT_EQ(readTileSetDescription(restored->fileUrl())->tiles.size(), 3u);
}

TEST_F(TileSetDescriptionTest, EntriesThatAreNoDescriptionReadAsNone)
{
    put(QUrl(QStringLiteral("short")), ".KxTID");
    put(QUrl(QStringLiteral("plain.png")), Testing::pngBytes(Qt::red));
    put(QUrl(QStringLiteral("empty")), QByteArray());
    for (const char* path : {"short", "plain.png", "empty", "missing"})
        EXPECT_FALSE(readTileSetDescription(entry(path))) << path;
    EXPECT_FALSE(readTileSetDescription(FileUrl(QUrl::fromLocalFile(folder.filePath(QStringLiteral("x"))), nullptr)));

    // A plain image on such an entry stays a single image.
    const QByteArray version = ResourceImage::versionOfContent(Testing::pngBytes(Qt::red));
    put(FileUrl::storageUrl(version), Testing::pngBytes(Qt::red));
    Owner<ResourceImage> plain =
        createOwnerFromStorage<ResourceImage>(QUrl(QStringLiteral("/red.png?version=") + QString::fromLatin1(version)), context);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isTileSet());
}

// A description written by hand: the marker, then the stream's fields.
QByteArray description(qint32 formatVersion, qint32 naming, qint32 count,
                       const std::vector<std::tuple<qint32, qint32, QByteArray>>& records)
{
    QByteArray bytes(".KxTID..");
    QDataStream stream(&bytes, QIODevice::Append);
    stream << formatVersion << naming << count;
    for (const auto& [x, y, version] : records)
        stream << x << y << version;
    return bytes;
}

TEST_F(TileSetDescriptionTest, DescriptionsReadAsTheirTilesWhateverTheirShape)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::vector<std::pair<UvTile, QByteArray>> tiles;
        int namingIndex;
    };
    const Case cases[] = {
        {"count zero", description(1, 2, 0, {}), {}, 2},
        {"other format version", description(2, 2, 1, {{0, 0, "a.image"}}), {}, 0},
        {"repeated tile keeps the first", description(1, 0, 3, {{1, 0, "b"}, {0, 0, "a"}, {1, 0, "c"}}),
         {{UvTile(0, 0), "a"}, {UvTile(1, 0), "b"}}, 0},
        {"cut short keeps the whole records", description(1, 1, 5, {{0, 0, "a"}, {0, 1, "b"}}).chopped(1),
         {{UvTile(0, 0), "a"}}, 1},
        {"negative count", description(1, 0, -3, {}), {}, 0},
    };
    for (const Case& c : cases) {
        put(QUrl(QStringLiteral("desc")), c.bytes);
        const std::optional<ResourceImage::TileSet> set = readTileSetDescription(entry("desc"));
        ASSERT_TRUE(set) << c.name;
        EXPECT_EQ(set->namingIndex, c.namingIndex) << c.name;
        ASSERT_EQ(set->tiles.size(), c.tiles.size()) << c.name;
        for (std::size_t i = 0; i < c.tiles.size(); ++i) {
            EXPECT_EQ(set->tiles[i].first, c.tiles[i].first) << c.name;
            EXPECT_EQ(set->tiles[i].second.version, c.tiles[i].second) << c.name;
            EXPECT_EQ(set->tiles[i].second.url.resolvedUrl(),
                      project->entryUrl(FileUrl::storageUrl(c.tiles[i].second)))
                << c.name;
        }
    }
}

TEST_F(TileSetDescriptionTest, RelocatingToEntriesNotWrittenRefusesAndKeepsTheSet)
{
    Owner<ResourceImage> image = threeTiles();
    ASSERT_TRUE(image);
    const ResourceImage::TileSet before = image->tileSet();
    // The description exists but not the tiles: pointing there would lose the pixels.
    writeTileSetDescription(before, entry("resources/desc"));
    EXPECT_THROW(image->relocate(entry("resources/desc")), relocate_resource_error);
    EXPECT_THROW(image->relocate(entry("resources/none")), relocate_resource_error);
    EXPECT_EQ(image->tileSet().tiles.front().second.url.resolvedUrl(), before.tiles.front().second.url.resolvedUrl());
    EXPECT_TRUE(image->fileUrl().url().isEmpty());
}

} // namespace
