// The project's mesh from creation to reopening, and its re-import, on the
// real core application with the mesh import feature attached.
#include "app/meshimport/MeshImport.h"
#include "app/meshimport/SceneLoad.h"
#include "app/meshimport/WaitDialog.h"
#include "app/tests/EventLoopWait.h"
#include "app/tests/MeshImportFixture.h"
#include "app/tests/LogCapture.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectEvents.h"
#include "kxapplicationstate/ProjectSettingsDialog.h"
#include "kxapplicationstate/scene/SceneDoc.h"
#include "kxapplicationstate/scene/SceneImportSettings.h"
#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneMetaDataKeys.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QReadLocker>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QVector3D>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

using Status = python_api::ProjectMeshInterface::MeshLoadingStatus;

// Two UV-mapped materials over a quad and two triangles, `size` units wide.
QByteArray meshObj(float size)
{
    QByteArray text = "mtllib box.mtl\n";
    text += QStringLiteral("v 0 0 0\nv %1 0 0\nv %1 %1 0\nv 0 %1 0\nv 0 0 %1\nv %1 0 %1\n").arg(size).toUtf8();
    text += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
            "usemtl wood\nf 1/1 2/2 3/3 4/4\n"
            "usemtl iron\nf 1/1 2/2 6/3\nf 1/1 6/3 5/4\n";
    return text;
}

struct MeshShape {
    unsigned meshes = 0;
    unsigned materials = 0;
    std::vector<std::array<unsigned, 3>> perMesh; // vertices, faces, material
    std::vector<float> firstUvs;

    bool operator==(const MeshShape&) const = default;
};

MeshShape shapeOf(ResourceScene* scene)
{
    MeshShape shape;
    if (scene == nullptr)
        return shape;
    QReadLocker locker(scene->contentLock());
    const aiScene* data = scene->scene();
    if (data == nullptr)
        return shape;
    shape.meshes = data->mNumMeshes;
    shape.materials = data->mNumMaterials;
    for (unsigned m = 0; m < data->mNumMeshes; ++m) {
        const aiMesh& mesh = *data->mMeshes[m];
        shape.perMesh.push_back({mesh.mNumVertices, mesh.mNumFaces, mesh.mMaterialIndex});
        for (unsigned v = 0; v < mesh.mNumVertices && mesh.mTextureCoords[0] != nullptr; ++v) {
            shape.firstUvs.push_back(mesh.mTextureCoords[0][v].x);
            shape.firstUvs.push_back(mesh.mTextureCoords[0][v].y);
        }
    }
    return shape;
}

using Testing::waitFor;

class MeshImportTest : public Testing::MeshImportFixture {
protected:
    void SetUp() override
    {
        MeshImportFixture::SetUp();
        writeMesh(QStringLiteral("mesh/box.obj"), 2.0f);
        ASSERT_TRUE(writeFile(QStringLiteral("mesh/box.mtl"), "newmtl wood\nKd 1 0 0\nnewmtl iron\nKd 0 0 1\n"));
    }
    void writeMesh(const QString& relative, float size) { ASSERT_TRUE(writeFile(relative, meshObj(size))); }

    void newProjectLoaded(const QString& relative)
    {
        ASSERT_TRUE(newProjectFrom(relative));
        ASSERT_TRUE(sceneLoaded());
    }
    bool reload(const QString& relative, bool preserveStrokes, Status* status)
    {
        python_api::ProjectMeshInterface::ReloadMeshOptions options;
        options.preserveStrokes = preserveStrokes;
        return python_api::ProjectMeshInterface::instance()->reloadMesh(
            QUrl::fromLocalFile(path(relative)), options, [status](Status s) { *status = s; });
    }

};

TEST_F(MeshImportTest, ProjectFromAMeshReopensWithTheSameScene)
{
    newProjectLoaded(QStringLiteral("mesh/box.obj"));
    const MeshShape created = shapeOf(scene());
    ASSERT_EQ(created.materials, 2u);
    ASSERT_FALSE(created.firstUvs.empty());
    EXPECT_TRUE(core_->isProjectModified()) << "the new scene is still to be written";
    EXPECT_FALSE(KxAppState_::instance()->sceneUrl().isEmpty());

    ASSERT_TRUE(saveAs(QStringLiteral("painted.wmr")));
    EXPECT_FALSE(core_->isProjectModified());
    closeProject();
    EXPECT_EQ(meshImport_->sceneDocument(), nullptr);
    EXPECT_TRUE(KxAppState_::instance()->sceneUrl().isEmpty());

    // The mesh file is gone: the project holds its own copy.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("mesh/box.obj"))));
    ASSERT_TRUE(core_->openProject(path(QStringLiteral("painted.wmr"))));
    ASSERT_TRUE(sceneLoaded());
    EXPECT_EQ(shapeOf(scene()), created);
    EXPECT_FALSE(core_->isProjectModified());
    EXPECT_EQ(meshImport_->lastImportedMeshUrl(), QUrl::fromLocalFile(path(QStringLiteral("mesh/box.obj"))));

    // Saved again in place and reopened, still the same.
    ASSERT_TRUE(saveAs(QStringLiteral("painted.wmr")));
    closeProject();
    ASSERT_TRUE(core_->openProject(path(QStringLiteral("painted.wmr"))));
    ASSERT_TRUE(sceneLoaded());
    EXPECT_EQ(shapeOf(scene()), created);
}

TEST_F(MeshImportTest, ReimportReplacesTheSceneKeepingItsNormalisation)
{
    newProjectLoaded(QStringLiteral("mesh/box.obj"));
    ASSERT_TRUE(saveAs(QStringLiteral("painted.wmr")));
    closeProject();
    ASSERT_TRUE(core_->openProject(path(QStringLiteral("painted.wmr"))));
    ASSERT_TRUE(sceneLoaded());
    const QString previousName = scene()->name();

    // A slightly larger mesh in the same place: painted over the same space.
    writeMesh(QStringLiteral("mesh/bigger.obj"), 2.5f);
    Status status = Status::Error;
    ASSERT_TRUE(reload(QStringLiteral("mesh/bigger.obj"), true, &status));
    ASSERT_TRUE(importFinished());
    EXPECT_EQ(status, Status::Success);
    EXPECT_EQ(scene()->name(), nextSceneName(previousName));
    EXPECT_EQ(scene()->metaData(SceneMetaData::kPreNormalizationCenter).value<QVector3D>(), QVector3D(1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(scene()->metaData(SceneMetaData::kPreNormalizationRadius).toFloat(), 1.0f);
    // Normalised with the first mesh's transform, not its own.
    EXPECT_NEAR(scene()->boundingBoxRadius(), 1.25f, 1e-5f);
    EXPECT_TRUE(core_->isProjectModified());
    EXPECT_EQ(meshImport_->lastImportedMeshUrl(), QUrl::fromLocalFile(path(QStringLiteral("mesh/bigger.obj"))));

    // The replacement is what the project stores.
    const MeshShape replaced = shapeOf(scene());
    ASSERT_TRUE(saveAs(QStringLiteral("painted.wmr")));
    closeProject();
    ASSERT_TRUE(core_->openProject(path(QStringLiteral("painted.wmr"))));
    ASSERT_TRUE(sceneLoaded());
    EXPECT_EQ(shapeOf(scene()), replaced);
    EXPECT_NEAR(scene()->boundingBoxRadius(), 1.25f, 1e-5f);
}

TEST_F(MeshImportTest, UnreadableMeshReportsItsErrorAndKeepsTheProjectAsItWas)
{
    newProjectLoaded(QStringLiteral("mesh/box.obj"));
    ASSERT_TRUE(saveAs(QStringLiteral("painted.wmr")));
    ResourceScene* before = scene();
    const MeshShape shape = shapeOf(before);

    const std::pair<const char*, QByteArray> files[] = {
        {"empty.obj", QByteArray()},
        {"hostile.obj", "v 0 0 0\nf 1 2 3000000000\n"},
        {"noise.fbx", QByteArray(2048, '\x7f')},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFile(QString::fromLatin1(name), bytes));
        Testing::LogCapture log;
        Status status = Status::Success;
        ASSERT_TRUE(reload(QString::fromLatin1(name), false, &status));
        ASSERT_TRUE(importFinished());
        EXPECT_EQ(status, Status::Error);
        EXPECT_EQ(scene(), before);
        EXPECT_EQ(shapeOf(scene()), shape);
        EXPECT_FALSE(core_->isProjectModified());
        const auto lines = log.linesOn(QStringLiteral("Mesh import"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("Failed to load 3D scene.")));
        EXPECT_EQ(lines[1].message, QStringLiteral("File import failed, reverting back to previous one"));
    }
}

TEST_F(MeshImportTest, SecondImportStartedBeforeTheFirstEndedIsTheOneKept)
{
    newProjectLoaded(QStringLiteral("mesh/box.obj"));
    writeMesh(QStringLiteral("mesh/first.obj"), 3.0f);
    writeMesh(QStringLiteral("mesh/second.obj"), 4.0f);
    std::vector<Status> first, second;
    auto* mesh = python_api::ProjectMeshInterface::instance();
    ASSERT_TRUE(mesh->reloadMesh(QUrl::fromLocalFile(path(QStringLiteral("mesh/first.obj"))), {},
                                 [&](Status s) { first.push_back(s); }));
    // The first load may well have ended, its notice still queued.
    QThread::msleep(200);
    ASSERT_TRUE(mesh->reloadMesh(QUrl::fromLocalFile(path(QStringLiteral("mesh/second.obj"))), {},
                                 [&](Status s) { second.push_back(s); }));
    ASSERT_TRUE(importFinished());
    QApplication::processEvents();
    EXPECT_TRUE(first.empty()) << "a replaced import's caller is not told";
    EXPECT_EQ(second, std::vector<Status>{Status::Success});
    EXPECT_EQ(meshImport_->lastImportedMeshUrl(), QUrl::fromLocalFile(path(QStringLiteral("mesh/second.obj"))));
    // Both were named after the scene they were to replace.
    EXPECT_EQ(scene()->name(), QStringLiteral("imported_scene_2"));
}

// Keeps the one loading thread busy until released, so that the loads
// queued behind it are certainly still running.
class BlockingResource : public AbstractResource {
public:
    BlockingResource() : AbstractResource(QStringLiteral("blocker"), "1") {}
    QReadWriteLock* contentLock() override { return &lock_; }
    std::int64_t memoryUsage() const override { return 0; }
    ResourceMetaData* metaDataBlock() const override { return nullptr; }
    FileUrl sourceUrl(const FileUrl& overrideUrl) const override { return overrideUrl; }
    Usages supportedUsages() const override { return NO_USAGE; }
    QSemaphore release;

protected:
    void doLoad() override { release.acquire(); }
    void doUnload() override {}

private:
    QReadWriteLock lock_;
};

TEST_F(MeshImportTest, ReimportIsRefusedWhileBusyAndTheLockWaitsForARunningOne)
{
    newProjectLoaded(QStringLiteral("mesh/box.obj"));
    Status status = Status::Success;
    setTintorBusy(world_, true);
    EXPECT_FALSE(reload(QStringLiteral("mesh/box.obj"), false, &status));
    EXPECT_FALSE(meshImport_->isImportPending());
    setTintorBusy(world_, false);

    Owner<BlockingResource> blocker(new BlockingResource);
    blocker->requestLoad();
    ASSERT_TRUE(reload(QStringLiteral("mesh/box.obj"), false, &status));
    bool boxShown = false;
    bool stillOpenAfterClose = false;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxShown = box != nullptr && box->objectName() == QStringLiteral("kxpaint_mesh_import_watcher_message_box");
        if (box != nullptr) {
            box->close();
            stillOpenAfterClose = box->isVisible();
        }
        blocker->release.release();
    });
    ASSERT_TRUE(core_->doAction(KxCoreApplication_::LOCK_PROJECT));
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(stillOpenAfterClose) << "only the end of the import ends the wait";
    EXPECT_FALSE(meshImport_->isImportPending()) << "the lock returned only once the import had ended";
    EXPECT_EQ(status, Status::Success);
    core_->doAction(KxCoreApplication_::UNLOCK_PROJECT);
}

TEST_F(MeshImportTest, ProjectConfigurationWithAnotherMeshReimportsIt)
{
    newProjectLoaded(QStringLiteral("mesh/box.obj"));
    writeMesh(QStringLiteral("mesh/dropped.obj"), 2.0f);
    const QUrl dropped = QUrl::fromLocalFile(path(QStringLiteral("mesh/dropped.obj")));
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<ProjectSettingsDialog*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->changes().mesh_url, dropped) << "the dropped mesh comes preselected";
            dialog->accept();
            answered = true;
        }
    });
    poll.start(20);
    meshImport_->onEditMeshSettings(dropped);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(importFinished());
    EXPECT_EQ(meshImport_->lastImportedMeshUrl(), dropped);
}

TEST(SceneLoadTest, ProgressLabels)
{
    EXPECT_EQ(sceneLoadProgressText(QStringLiteral("Unwrapping"), 0.75f), QStringLiteral("Unwrapping 75%"));
    EXPECT_EQ(sceneLoadProgressText(QStringLiteral("Unwrapping"), 0.999f), QStringLiteral("Unwrapping 99%"));
    EXPECT_EQ(sceneLoadProgressText(QStringLiteral("Unwrapping"), 0.0f), QStringLiteral("Unwrapping 0%"));
    EXPECT_EQ(sceneLoadProgressText(QStringLiteral("Unwrapping"), 1.0f), QStringLiteral("Finalizing scene loading ..."));
}

TEST(SceneLoadTest, WaitShowsOnlyAfterASecondAndCannotBeDismissed)
{
    WaitDialog dialog(QStringLiteral("Loading scene ..."), nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(waitFor([&] { return dialog.isVisible(); }, 3000));
    dialog.reject();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
}

struct MeshFormat {
    const char* name;
    const char* extension;
    const char* exporterId; // assimp's exporter that writes it from the OBJ box; none for the OBJ itself
};

class MeshImportFormatTest : public MeshImportTest, public testing::WithParamInterface<MeshFormat> {};

TEST_P(MeshImportFormatTest, ProjectFromTheFormatReopensWithTheSameScene)
{
    const MeshFormat format = GetParam();
    ASSERT_TRUE(writeFile(QStringLiteral("mesh/box.mtl"), "newmtl wood\nKd 1 0 0\nmap_Kd wood.png\n"
                                                          "newmtl iron\nKd 0 0 1\n"));
    QImage wood(4, 4, QImage::Format_RGB888);
    wood.fill(Qt::darkYellow);
    ASSERT_TRUE(wood.save(path(QStringLiteral("mesh/wood.png"))));
    const QString mesh = QStringLiteral("mesh/box.") + QLatin1String(format.extension);
    if (format.exporterId != nullptr) {
        Assimp::Importer importer;
        const aiScene* box = importer.ReadFile(path(QStringLiteral("mesh/box.obj")).toStdString(), aiProcess_Triangulate);
        ASSERT_NE(box, nullptr) << importer.GetErrorString();
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(box, format.exporterId, path(mesh).toStdString()), AI_SUCCESS)
            << exporter.GetErrorString();
    }

    newProjectLoaded(mesh);
    const MeshShape created = shapeOf(scene());
    ASSERT_GT(created.meshes, 0u);
    ASSERT_FALSE(created.firstUvs.empty());
    const auto diffuseTextures = [this] {
        QReadLocker locker(scene()->contentLock());
        unsigned count = 0;
        for (unsigned m = 0; m < scene()->scene()->mNumMaterials; ++m)
            count += scene()->scene()->mMaterials[m]->GetTextureCount(aiTextureType_DIFFUSE)
                     + scene()->scene()->mMaterials[m]->GetTextureCount(aiTextureType_BASE_COLOR);
        return count;
    };
    const unsigned textures = diffuseTextures();
    if (format.exporterId == nullptr) {
        EXPECT_GE(textures, 1u) << "the OBJ's material lost its texture";
    }

    ASSERT_TRUE(saveAs(QStringLiteral("painted.wmr")));
    closeProject();
    ASSERT_TRUE(QFile::remove(path(mesh)));
    ASSERT_TRUE(core_->openProject(path(QStringLiteral("painted.wmr"))));
    ASSERT_TRUE(sceneLoaded());
    EXPECT_EQ(shapeOf(scene()), created);
    EXPECT_EQ(diffuseTextures(), textures);
}

INSTANTIATE_TEST_SUITE_P(Formats, MeshImportFormatTest,
                         testing::Values(MeshFormat{"Obj", "obj", nullptr}, MeshFormat{"AsciiFbx", "fbx", "fbxa"},
                                         MeshFormat{"Gltf", "gltf", "gltf2"}, MeshFormat{"Glb", "glb", "glb2"}),
                         [](const testing::TestParamInfo<MeshFormat>& info) { return std::string(info.param.name); });

TEST(SceneNamesTest, NextNameCountsOn)
{
    const std::pair<const char*, const char*> cases[] = {
        {"imported_scene", "imported_scene_2"},
        {"imported_scene_2", "imported_scene_3"},
        {"mesh7 ", "mesh8"},
        {"", "imported_scene_2"},
        {"x99999999999999999999", "x1"},
    };
    for (const auto& [name, next] : cases)
        EXPECT_EQ(nextSceneName(QString::fromLatin1(name)), QString::fromLatin1(next)) << name;
}

} // namespace
