#include "kxapplicationstate/scene/SceneDoc.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "resources/scene/ResourceScene.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

using State = IProjectDocument::State;

class SceneDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        ASSERT_TRUE(files_.registerArchive());
        QFile mesh(temp_.filePath(QStringLiteral("quad.obj")));
        ASSERT_TRUE(mesh.open(QIODevice::WriteOnly));
        mesh.write("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\n");
    }

    Owner<ResourceScene> scene(const QString& file, int mode, bool load)
    {
        Owner<ResourceScene> owned(new ResourceScene(QStringLiteral("imported_scene"),
                                                     QUrl::fromLocalFile(temp_.filePath(file)), nullptr));
        owned->setImportSettings(mode, 0, {});
        if (load)
            owned->load();
        return owned;
    }

    std::unique_ptr<FileSystemArchive> projectFolder(const QString& name)
    {
        QDir(temp_.path()).mkpath(name);
        auto archive = std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(temp_.filePath(name) + QLatin1Char('/')),
                                                           ArchiveAccessMode::ReadWrite);
        EXPECT_TRUE(archive->registerArchive());
        return archive;
    }

    ArchiveRegistry registry_;
    QTemporaryDir temp_;
    FileSystemArchive files_{QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite};
};

TEST_F(SceneDocTest, StateFollowsLoadingMarksAndRelocation)
{
    // Not loaded: unchanged whatever the document was told.
    Owner<ResourceScene> unloaded = scene(QStringLiteral("quad.obj"), ResourceScene::Normalize, false);
    SceneDoc waiting(unloaded);
    waiting.markModified();
    EXPECT_EQ(waiting.state(), State{State::Unchanged});

    // A fresh import got material uids its file lacks: modified by itself.
    Owner<ResourceScene> imported = scene(QStringLiteral("quad.obj"), ResourceScene::Normalize, true);
    SceneDoc document(imported);
    EXPECT_FALSE(imported);
    EXPECT_EQ(document.state(), State{State::Modified});

    const auto project = projectFolder(QStringLiteral("project"));
    document.save(nullptr, project.get());
    EXPECT_EQ(document.state(), State{State::Modified}) << "saving alone changes nothing";
    document.relocate(project.get());
    EXPECT_EQ(document.state(), State{State::Unchanged}) << "even though the scene still flags its uids";
    EXPECT_EQ(document.scene()->fileUrl().resolvedUrl(), project->entryUrl(QUrl(SceneDoc::kEntry)));

    // The stored copy reads back unchanged; a replacement is a change.
    Owner<ResourceScene> stored(new ResourceScene(QStringLiteral("imported_scene"),
                                                  project->entryUrl(QUrl(SceneDoc::kEntry)), nullptr));
    stored->setImportSettings(ResourceScene::Cache, 0, {});
    stored->load();
    ResourceScene* storedScene = stored.get();
    SceneDoc reopened(stored);
    EXPECT_EQ(reopened.state(), State{State::Unchanged});
    Owner<ResourceScene> replacement = scene(QStringLiteral("quad.obj"), ResourceScene::Normalize, true);
    reopened.replaceScene(replacement);
    EXPECT_EQ(replacement.get(), storedScene) << "the caller receives the previous scene";
    EXPECT_EQ(reopened.state(), State{State::Modified});
}

TEST_F(SceneDocTest, SaveLoadsAPendingSceneAndSkipsOneThatFailed)
{
    const auto project = projectFolder(QStringLiteral("full"));
    Owner<ResourceScene> notYetLoaded = scene(QStringLiteral("quad.obj"), ResourceScene::Normalize, false);
    SceneDoc document(notYetLoaded);
    document.save(nullptr, project.get());
    EXPECT_TRUE(QFile::exists(temp_.filePath(QStringLiteral("full/paint/scene.assbin"))));

    const auto other = projectFolder(QStringLiteral("broken"));
    Owner<ResourceScene> failed = scene(QStringLiteral("missing.obj"), ResourceScene::Normalize, true);
    SceneDoc broken(failed);
    broken.markModified();
    EXPECT_NO_THROW(broken.save(nullptr, other.get()));
    EXPECT_NO_THROW(broken.relocate(other.get()));
    EXPECT_FALSE(QFile::exists(temp_.filePath(QStringLiteral("broken/paint/scene.assbin"))));
}

} // namespace
} // namespace Zdk
