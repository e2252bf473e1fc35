// A project created from a mesh through the File menu's New project dialog
// and through the command line holds that mesh as its scene.
#include "app/ProjectManagement.h"
#include "app/tests/EventLoopWait.h"
#include "app/tests/MeshImportFixture.h"
#include "app/tests/LogCapture.h"
#include "app/meshimport/MeshImport.h"
#include "app/meshimport/WaitDialog.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/NewProjectDialog.h"
#include "kxapplicationstate/scene/SceneDoc.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/image/ResourceImage.h"
#include "resources/scene/ResourceScene.h"
#include "testing/IsolatedHome.h"

#include <assimp/scene.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QReadLocker>
#include <QWriteLocker>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

const QByteArray kTriangles = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n";

class MeshImportProjectCreationTest : public Testing::MeshImportFixture {
protected:
    void SetUp() override
    {
        MeshImportFixture::SetUp();
        management_ = std::make_unique<ProjectManagement>(false, false);
        QFile mesh(meshPath());
        ASSERT_TRUE(mesh.open(QIODevice::WriteOnly));
        mesh.write(kTriangles);
    }
    void TearDown() override
    {
        closeProject();
        management_.reset();
        MeshImportFixture::TearDown();
    }

    QString meshPath() const { return folder_.filePath(QStringLiteral("quad.obj")); }

    // Faces of the loaded scene, once it has loaded; -1 when it does not.
    int loadedFaces() const
    {
        const auto loadedScene = [this]() -> ResourceScene* {
            const SceneDoc* document = meshImport_->sceneDocument();
            ResourceScene* scene = document != nullptr ? document->scene() : nullptr;
            return scene != nullptr && scene->isLoaded() ? scene : nullptr;
        };
        if (!Testing::waitFor([&] { return loadedScene() != nullptr; }))
            return -1;
        ResourceScene* scene = loadedScene();
        QReadLocker locker(scene->contentLock());
        if (scene->scene() == nullptr)
            return -1;
        int faces = 0;
        for (unsigned m = 0; m < scene->scene()->mNumMeshes; ++m)
            faces += int(scene->scene()->mMeshes[m]->mNumFaces);
        return faces;
    }

    std::unique_ptr<ProjectManagement> management_;
};

TEST_F(MeshImportProjectCreationTest, NewProjectDialogOpensTheChosenMesh)
{
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<NewProjectDialog*>(QApplication::activeModalWidget())) {
            dialog->setMeshFile(meshPath());
            dialog->accept();
            answered = true;
        }
    });
    poll.start(20);
    QAction* newProject = management_->findChild<QAction*>(QStringLiteral("NEW_PROJECT"));
    ASSERT_NE(newProject, nullptr);
    newProject->trigger();
    ASSERT_TRUE(answered);
    EXPECT_EQ(loadedFaces(), 2);
    EXPECT_EQ(meshImport_->lastImportedMeshUrl(), QUrl::fromLocalFile(meshPath()));
    EXPECT_TRUE(core_->isProjectModified());
}

TEST_F(MeshImportProjectCreationTest, MeshMapsJoinTheProjectAndAMissingOneIsReported)
{
    QImage map(4, 4, QImage::Format_RGB888);
    map.fill(Qt::red);
    ASSERT_TRUE(map.save(folder_.filePath(QStringLiteral("ao.png"))));
    ProjectLoadingOptions options;
    options.mesh_url = QUrl::fromLocalFile(meshPath());
    options.mesh_map_urls = QList<QUrl>{QUrl::fromLocalFile(folder_.filePath(QStringLiteral("ao.png"))),
                                        QUrl::fromLocalFile(folder_.filePath(QStringLiteral("gone.png")))};
    core_->setCreationSettings(options);
    Testing::LogCapture log;
    ASSERT_TRUE(core_->newProject());
    EXPECT_EQ(loadedFaces(), 2);
    const auto lines = log.linesOn(QStringLiteral("Mesh import"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, QStringLiteral("The loading of the mesh map %1 failed!")
                                    .arg(folder_.filePath(QStringLiteral("gone.png"))));
    const QList<AbstractResource*> found = ResourcesManager_::instance().findResources(
        core_->project()->resourceContext(), QStringLiteral("ao.png"), {}, 0);
    EXPECT_EQ(found.size(), 1);
}

TEST_F(MeshImportProjectCreationTest, MeshMapTilesJoinAsOneTileSetStoredWithTheProject)
{
    for (const auto& [name, colour] : {std::pair{"ao.1001.png", Qt::red}, std::pair{"ao.1002.png", Qt::blue}}) {
        QImage tile(4, 4, QImage::Format_RGB888);
        tile.fill(colour);
        ASSERT_TRUE(tile.save(folder_.filePath(QString::fromLatin1(name))));
    }
    ProjectLoadingOptions options;
    options.mesh_url = QUrl::fromLocalFile(meshPath());
    options.mesh_map_urls = QList<QUrl>{QUrl::fromLocalFile(folder_.filePath(QStringLiteral("ao.1001.png"))),
                                        QUrl::fromLocalFile(folder_.filePath(QStringLiteral("ao.1002.png")))};
    core_->setCreationSettings(options);
    ASSERT_TRUE(core_->newProject());
    EXPECT_EQ(loadedFaces(), 2);

    const QList<AbstractResource*> found =
        ResourcesManager_::instance().findResources(core_->project()->resourceContext(), QStringLiteral("ao"), {}, 0);
    ASSERT_EQ(found.size(), 1);
    auto* tileSet = qobject_cast<ResourceImage*>(found.front());
    ASSERT_NE(tileSet, nullptr);
    EXPECT_EQ(tileSet->tiles(), (std::vector<UvTile>{UvTile(0, 0), UvTile(1, 0)}));
    {
        QWriteLocker locker(tileSet->contentLock());
        tileSet->load();
        ASSERT_TRUE(tileSet->isLoaded());
    }
    EXPECT_EQ(tileSet->tileImage(UvTile(1, 0)).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(ResourcesManager_::instance()
                    .findResources(core_->project()->resourceContext(), QStringLiteral("ao.1001.png"), {}, 0)
                    .isEmpty());

    // The set is stored with the project: with its files gone it comes back
    // from the reopened project, tiles and pixels.
    ASSERT_TRUE(saveAs(QStringLiteral("tiles.wmr")));
    closeProject();
    for (const char* name : {"ao.1001.png", "ao.1002.png"})
        ASSERT_TRUE(QFile::remove(folder_.filePath(QString::fromLatin1(name))));
    ASSERT_TRUE(core_->openProject(path(QStringLiteral("tiles.wmr"))));
    const QList<AbstractResource*> reopened =
        ResourcesManager_::instance().findResources(core_->project()->resourceContext(), QStringLiteral("ao"), {}, 0);
    ASSERT_EQ(reopened.size(), 1);
    auto* restored = qobject_cast<ResourceImage*>(reopened.front());
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->isOutdated());
    EXPECT_EQ(restored->tiles(), (std::vector<UvTile>{UvTile(0, 0), UvTile(1, 0)}));
    {
        QWriteLocker locker(restored->contentLock());
        restored->load();
        ASSERT_TRUE(restored->isLoaded());
    }
    EXPECT_EQ(restored->tileImage(UvTile(0, 0)).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(restored->tileImage(UvTile(1, 0)).pixelColor(3, 3), QColor(Qt::blue));
}

TEST_F(MeshImportProjectCreationTest, ProjectWithoutAMeshEndsItsSceneLoadAndSavesWithoutAScene)
{
    core_->setCreationSettings({});
    ASSERT_TRUE(core_->newProject());
    EXPECT_EQ(loadedFaces(), -1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const auto waitLeft = [] {
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<WaitDialog*>(widget) != nullptr)
                return true;
        return false;
    };
    EXPECT_TRUE(Testing::waitFor([&] { return !waitLeft(); }, 5000)) << "the failed load ends the wait";
    core_->doAction(KxCoreApplication_::LOCK_PROJECT);
    EXPECT_TRUE(core_->saveProject(folder_.filePath(QStringLiteral("empty.wmr"))));
}

TEST_F(MeshImportProjectCreationTest, CommandLineMeshStartsAProjectOnIt)
{
    ProjectLoadingOptions options;
    options.mesh_url = QUrl::fromLocalFile(meshPath());
    management_->setCommandLineSettings(options);
    const QString target = folder_.filePath(QStringLiteral("from_command_line.wmr"));
    management_->setCommandLineProjectUrl(QUrl::fromLocalFile(target));
    QMetaObject::invokeMethod(core_.get(), "applicationStarted");
    QApplication::processEvents();
    ASSERT_EQ(core_->state(), KxCoreApplication_::PROJECT_LOADED);
    EXPECT_EQ(loadedFaces(), 2);
    EXPECT_EQ(core_->creationSettings().default_save_path, QUrl::fromLocalFile(target));
}

} // namespace
