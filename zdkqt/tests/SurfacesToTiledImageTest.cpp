#include "zdkqt/SurfacesToTiledImage.h"
#include "zdkqt/TempDirManager.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace Zdk;
using namespace Zdk::Surfaces;

namespace {

class FakeImageResource : public QObject {
public:
    ITiledImageResources::ImageDescription description;
    int usage = 0;
};

// Stands in for the resource-image layer: writes the packed pixel bytes after
// a one-line header and records what it was asked to create.
class FakeImageResources : public ITiledImageResources {
public:
    bool writeSurfaceImage(const Surface& surface, QIODevice& device, QString& errorText) override
    {
        if (failWrites) {
            errorText += (errorText.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("writer says no");
            return false;
        }
        device.write(QStringLiteral("%1x%2\n").arg(surface.width()).arg(surface.height()).toUtf8());
        for (std::uint32_t y = 0; y < surface.height(); ++y)
            device.write(reinterpret_cast<const char*>(surface.row(y)), surface.rowBytes());
        return true;
    }

    QUrl resolvedUrl(const QUrl& url, const ResourceContext*) override { return url; }

    std::unique_ptr<QObject> createTiledResourceImage(const ImageDescription& description, ResourceContext*) override
    {
        ++createCalls;
        if (failCreation)
            return nullptr;
        auto resource = std::make_unique<FakeImageResource>();
        resource->description = description;
        return resource;
    }

    void setUsage(QObject& resource, int usage) override { static_cast<FakeImageResource&>(resource).usage = usage; }

    bool failWrites = false;
    bool failCreation = false;
    int createCalls = 0;
};

Surface twoByOne(std::uint8_t first, std::uint8_t second)
{
    Surface surface(SurfaceLayout(2, 1, PF_LUM8), surfaceAlignment);
    surface.data[0] = first;
    surface.data[1] = second;
    return surface;
}

std::vector<QString> tileFiles(const SurfacesToTiledImage& image)
{
    std::vector<QString> paths;
    for (const auto& [key, tile] : image.tiles())
        paths.push_back(tile.url.toLocalFile());
    return paths;
}

// A run folder inside a private sandbox, with private preferences.
class SurfacesToTiledImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sandbox_.filePath(QStringLiteral("settings")));
        qputenv("MATTRA_TINTOR_TEMP_LOCATION", sandbox_.filePath(QStringLiteral("temp")).toLocal8Bit());
        manager_ = std::make_unique<TempDirManager_>([] { return false; });
    }

    void TearDown() override
    {
        manager_.reset();
        qunsetenv("MATTRA_TINTOR_TEMP_LOCATION");
    }

    QTemporaryDir sandbox_;
    std::unique_ptr<TempDirManager_> manager_;
    FakeImageResources resources_;
};

} // namespace

TEST_F(SurfacesToTiledImageTest, TilesBecomeOneImageInKeyOrderOwningTheirFiles)
{
    SurfacesToTiledImage image(resources_);
    QString error;
    ASSERT_TRUE(image.addTile({1, 0}, twoByOne(1, 2), error));
    ASSERT_TRUE(image.addTile({0, 5}, twoByOne(3, 4), error));
    image.setTileUrl({0, 1}, QUrl::fromLocalFile(QStringLiteral("/elsewhere/earlier.image")));
    EXPECT_TRUE(error.isEmpty());

    const auto written = image.tiles().at({1, 0}).url.toLocalFile();
    EXPECT_TRUE(written.startsWith(manager_->currentEntry()->runFolderPath().value()));
    EXPECT_TRUE(written.endsWith(QStringLiteral(".image")));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("2x1\n\x01\x02"));
    file.close();

    const auto files = tileFiles(image);
    std::unique_ptr<QObject> resource = image.createImageResource(QStringLiteral("baked"), nullptr, 16, 0);
    ASSERT_NE(resource, nullptr);
    const auto& created = static_cast<FakeImageResource&>(*resource);
    EXPECT_EQ(created.description.name, QStringLiteral("baked"));
    EXPECT_EQ(created.usage, 16);
    ASSERT_EQ(created.description.tiles.size(), 3u);
    EXPECT_EQ(created.description.tiles[0].key, QPoint(0, 1));
    EXPECT_EQ(created.description.tiles[0].localPath, QStringLiteral("/elsewhere/earlier.image"));
    EXPECT_EQ(created.description.tiles[1].key, QPoint(0, 5));
    EXPECT_EQ(created.description.tiles[2].key, QPoint(1, 0));
    EXPECT_EQ(created.description.tiles[2].localPath, written);
    EXPECT_TRUE(image.tiles().empty());

    // The files live as long as the resource.
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_TRUE(QFile::exists(files[2]));
    resource.reset();
    EXPECT_FALSE(QFile::exists(files[1]));
    EXPECT_FALSE(QFile::exists(files[2]));
}

TEST_F(SurfacesToTiledImageTest, ReplacedAndAbandonedTilesRemoveTheirFiles)
{
    SurfacesToTiledImage image(resources_);
    QString error;
    ASSERT_TRUE(image.addTile({0, 0}, twoByOne(1, 2), error));
    const QString first = image.tiles().at({0, 0}).url.toLocalFile();
    ASSERT_TRUE(image.addTile({0, 0}, twoByOne(3, 4), error));
    EXPECT_EQ(image.tiles().size(), 1u);
    EXPECT_FALSE(QFile::exists(first));
    const QString second = image.tiles().at({0, 0}).url.toLocalFile();
    EXPECT_TRUE(QFile::exists(second));
    QString abandoned;
    {
        SurfacesToTiledImage dropped(resources_);
        ASSERT_TRUE(dropped.addTile({0, 0}, twoByOne(3, 4), error));
        abandoned = dropped.tiles().at({0, 0}).url.toLocalFile();
        EXPECT_TRUE(QFile::exists(abandoned));
    }
    EXPECT_FALSE(QFile::exists(abandoned));
}

TEST_F(SurfacesToTiledImageTest, FailuresAppendTheirMessageAndKeepThePreviousTile)
{
    SurfacesToTiledImage image(resources_);
    QString error;
    ASSERT_TRUE(image.addTile({2, 3}, twoByOne(1, 2), error));
    const QString kept = image.tiles().at({2, 3}).url.toLocalFile();
    const auto runFolderFiles = [&] {
        return QDir(manager_->currentEntry()->runFolderPath().value()).entryList(QDir::Files).size();
    };
    const auto filesBefore = runFolderFiles();

    resources_.failWrites = true;
    error = QStringLiteral("earlier");
    EXPECT_FALSE(image.addTile({2, 3}, twoByOne(3, 4), error));
    EXPECT_EQ(error, QStringLiteral("earlier\nwriter says no\nFailed to serialize an image tile."));
    EXPECT_EQ(image.tiles().at({2, 3}).url.toLocalFile(), kept);
    EXPECT_EQ(runFolderFiles(), filesBefore); // the half-written file is gone

    resources_.failWrites = false;
    manager_.reset(); // no run folder at all
    error.clear();
    EXPECT_FALSE(image.addTile({2, 3}, twoByOne(3, 4), error));
    EXPECT_EQ(error, QStringLiteral("Failed to create a temporary file."));
    EXPECT_EQ(image.tiles().size(), 1u);
}

TEST_F(SurfacesToTiledImageTest, EmptyOrFailedCreationKeepsEverything)
{
    SurfacesToTiledImage image(resources_);
    EXPECT_EQ(image.createImageResource(QStringLiteral("x"), nullptr, 16, 0), nullptr);
    EXPECT_EQ(resources_.createCalls, 0);

    QString error;
    ASSERT_TRUE(image.addTile({0, 0}, twoByOne(1, 2), error));
    const QString file = image.tiles().at({0, 0}).url.toLocalFile();
    resources_.failCreation = true;
    EXPECT_EQ(image.createImageResource(QStringLiteral("x"), nullptr, 16, 0), nullptr);
    EXPECT_EQ(image.tiles().size(), 1u);
    EXPECT_TRUE(QFile::exists(file));

    resources_.failCreation = false;
    EXPECT_NE(image.createImageResource(QStringLiteral("x"), nullptr, 16, 0), nullptr);
}
