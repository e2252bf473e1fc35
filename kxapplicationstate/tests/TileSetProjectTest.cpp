// A UDIM tile set added to a project is stored with it, and comes back from
// the project's table of resources with its tiles and pixels after reopening.
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/resources/ResourcesDoc.h"
#include "resources/image/TileSetResource.h"
#include "testing/ImageBytes.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

class TileSetProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        core = std::make_unique<KxCoreApplication_>(nullptr);
        writeTile(QStringLiteral("rough.1001.png"), Testing::pngBytes(Qt::red));
        writeTile(QStringLiteral("rough.1002.png"), Testing::pngBytes(Qt::green, QSize(2, 2)));
        writeTile(QStringLiteral("rough.1011.png"), Testing::pngBytes(Qt::red));
    }
    void TearDown() override { core.reset(); }

    void writeTile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QString path() const { return dir.filePath(QStringLiteral("tiled.wmr")); }

    QTemporaryDir dir;
    std::unique_ptr<KxCoreApplication_> core;
};

TEST_F(TileSetProjectTest, TileSetTravelsThroughSaveCloseAndReopen)
{
    ASSERT_TRUE(core->newProject());
    KxPaintProject* project = core->project();
    Owner<AbstractResource> owner(
        loadTiledImage(parseTilePattern(dir.filePath(QStringLiteral("rough.1001.png"))), nullptr));
    ASSERT_TRUE(owner);
    const QByteArray version = owner->version();
    const QPointer<AbstractResource> added = project->addResource(owner);
    ASSERT_FALSE(added.isNull());

    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    ASSERT_TRUE(core->saveProject(path()));
    ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    // The project holds its own copies: the loose tiles are no longer needed.
    for (const char* name : {"rough.1001.png", "rough.1002.png", "rough.1011.png"})
        ASSERT_TRUE(QFile::remove(dir.filePath(QString::fromLatin1(name))));

    ASSERT_TRUE(core->openProject(path()));
    const auto& reopened = core->project()->resourcesDocument()->resources();
    ASSERT_EQ(reopened.size(), 1u);
    auto* restored = qobject_cast<ResourceImage*>(reopened.front().get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->name(), QStringLiteral("rough"));
    EXPECT_EQ(restored->version(), version);
    ASSERT_TRUE(restored->isTileSet());
    EXPECT_EQ(restored->tiles(), (std::vector<UvTile>{UvTile(0, 0), UvTile(0, 1), UvTile(1, 0)}));
    restored->load();
    EXPECT_TRUE(restored->loadError().isEmpty()) << restored->loadError().toStdString();
    EXPECT_EQ(restored->tileImage(UvTile(0, 1)).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(restored->tileImage(UvTile(1, 0)).size(), QSize(2, 2));
    EXPECT_EQ(restored->tileImage(UvTile(1, 0)).pixelColor(1, 1), QColor(Qt::green));
    EXPECT_FALSE(core->project()->modifiedDocuments());

    // Saved again, the reopened set stays in the project.
    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    ASSERT_TRUE(core->saveProject(path()));
    ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    ASSERT_TRUE(core->openProject(path()));
    ASSERT_EQ(core->project()->resourcesDocument()->resources().size(), 1u);
    auto* again = qobject_cast<ResourceImage*>(core->project()->resourcesDocument()->resources().front().get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tiles().size(), 3u);
}

} // namespace
} // namespace Zdk
