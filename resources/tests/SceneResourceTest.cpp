#include "meshimport/tests/MeshImportTestSupport.h"
#include "paintdata/resource/ResourceErrors.h"
#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneFormats.h"
#include "resources/scene/SceneMetaDataKeys.h"

#include <assimp/scene.h>

#include <QVector3D>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

using MeshImportTesting::ArchiveFixture;
using MeshImportTesting::writeFile;

// A 2-unit box from (1, 1, 1) to (3, 3, 3) along x, flat in y and z from 1
// to 2, with texture coordinates and two materials.
QByteArray boxObj(float offset = 0.0f, float scale = 1.0f)
{
    QByteArray text = "mtllib box.mtl\n";
    const float corners[6][3] = {{1, 1, 1}, {3, 1, 1}, {3, 2, 1}, {1, 2, 1}, {1, 1, 2}, {3, 1, 2}};
    for (const auto& c : corners)
        text += QStringLiteral("v %1 %2 %3\n").arg(c[0] * scale + offset).arg(c[1] * scale).arg(c[2] * scale).toUtf8();
    text += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
            "usemtl wood\nf 1/1 2/2 3/3 4/4\n"
            "usemtl iron\nf 1/1 2/2 6/3\nf 1/1 6/3 5/4\n";
    return text;
}

const QByteArray kMtl = "newmtl wood\nKd 0.8 0.6 0.4\nnewmtl iron\nKd 0.5 0.5 0.5\n";

class SceneResourceTest : public ArchiveFixture {
protected:
    using MetaValues = std::vector<std::pair<ResourceMetaData::Key, QVariant>>;

    std::unique_ptr<ResourceScene> loaded(const QUrl& url, int mode, const MetaValues& meta = {})
    {
        auto scene = std::make_unique<ResourceScene>(QStringLiteral("imported_scene"), url, nullptr);
        scene->setImportSettings(mode, 6, {});
        for (const auto& [key, value] : meta)
            scene->setMetaData(key, value);
        EXPECT_TRUE(scene->initialize());
        scene->load();
        return scene;
    }

    QUrl writeBox(const QString& name, float offset = 0.0f, float scale = 1.0f)
    {
        EXPECT_TRUE(writeFile(path(QStringLiteral("mesh/box.mtl")), kMtl));
        EXPECT_TRUE(writeFile(path(QStringLiteral("mesh/") + name), boxObj(offset, scale)));
        return url(QStringLiteral("mesh/") + name);
    }
};

unsigned totalFaces(const aiScene& scene)
{
    unsigned faces = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        faces += scene.mMeshes[m]->mNumFaces;
    return faces;
}

TEST_F(SceneResourceTest, ImportMovesTheMeshIntoUnitRangeAndRecordsWhereFrom)
{
    const auto scene = loaded(writeBox(QStringLiteral("box.obj")), ResourceScene::Normalize);
    QString message;
    ASSERT_TRUE(scene->loadResult(&message)) << message.toStdString();
    ASSERT_NE(scene->scene(), nullptr);
    EXPECT_EQ(totalFaces(*scene->scene()), 4u);
    EXPECT_EQ(scene->scene()->mNumMaterials, 2u) << "the reader's unused default material is dropped";
    EXPECT_NEAR(scene->boundingBoxRadius(), 1.0f, 1e-5f);
    for (float c : scene->boundingBoxCenter())
        EXPECT_NEAR(c, 0.0f, 1e-5f);
    EXPECT_EQ(scene->metaData(SceneMetaData::kPreNormalizationCenter).value<QVector3D>(), QVector3D(2.0f, 1.5f, 1.5f));
    EXPECT_FLOAT_EQ(scene->metaData(SceneMetaData::kPreNormalizationRadius).toFloat(), 1.0f);
    // Fresh materials got their uids, so the scene differs from any stored copy.
    EXPECT_TRUE(scene->isModified());
    for (unsigned m = 0; m < scene->scene()->mNumMeshes; ++m)
        EXPECT_NE(scene->scene()->mMeshes[m]->mTextureCoords[0], nullptr);
}

TEST_F(SceneResourceTest, StoredSceneReadsBackAsWritten)
{
    const QUrl origin = writeBox(QStringLiteral("box.obj"));
    const auto imported = loaded(origin, ResourceScene::Normalize, {{SceneMetaData::kOriginUrl, origin}});
    ASSERT_TRUE(imported->loadResult(nullptr));
    const FileUrl stored(url(QStringLiteral("project/paint/scene.assbin")), nullptr);
    imported->writeScene(stored);
    imported->relocate(stored);
    EXPECT_EQ(imported->fileUrl().resolvedUrl(), stored.toUrl());

    const auto reread = loaded(stored.toUrl(), ResourceScene::Cache);
    QString message;
    ASSERT_TRUE(reread->loadResult(&message)) << message.toStdString();
    const aiScene& a = *imported->scene();
    const aiScene& b = *reread->scene();
    ASSERT_EQ(a.mNumMeshes, b.mNumMeshes);
    EXPECT_EQ(a.mNumMaterials, b.mNumMaterials);
    for (unsigned m = 0; m < a.mNumMeshes; ++m) {
        EXPECT_EQ(a.mMeshes[m]->mNumVertices, b.mMeshes[m]->mNumVertices);
        EXPECT_EQ(a.mMeshes[m]->mNumFaces, b.mMeshes[m]->mNumFaces);
        EXPECT_EQ(a.mMeshes[m]->mMaterialIndex, b.mMeshes[m]->mMaterialIndex);
        ASSERT_NE(b.mMeshes[m]->mTextureCoords[0], nullptr);
        EXPECT_EQ(a.mMeshes[m]->mTextureCoords[0][0], b.mMeshes[m]->mTextureCoords[0][0]);
    }
    // The uids came back with the materials: nothing to rewrite.
    EXPECT_FALSE(reread->isModified());
    EXPECT_EQ(reread->metaData(SceneMetaData::kOriginUrl).toUrl(), origin);
    EXPECT_EQ(reread->metaData(SceneMetaData::kPreNormalizationCenter).value<QVector3D>(), QVector3D(2.0f, 1.5f, 1.5f));
}

TEST_F(SceneResourceTest, UnreadableFilesGiveALoadErrorAndNoScene)
{
    const QByteArray glbTruncated = QByteArray("glTF") + QByteArray("\x02\0\0\0\xff\xff\0\0", 8) + QByteArray(8, '\0');
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.obj", {}},
        {"garbage.obj", QByteArray(4096, '\xfe')},
        {"indices.obj", "v 0 0 0\nf 1 2 99\n"},
        {"truncated.glb", glbTruncated},
        {"missing.fbx", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (name != QStringLiteral("missing.fbx")) {
            ASSERT_TRUE(writeFile(path(name), c.bytes));
        }
        const auto scene = loaded(url(name), ResourceScene::Normalize);
        QString message;
        EXPECT_TRUE(scene->isLoaded());
        EXPECT_FALSE(scene->loadResult(&message));
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(scene->scene(), nullptr);
        EXPECT_THROW(scene->writeScene(FileUrl(url(QStringLiteral("out.assbin")), nullptr)), save_resource_error);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.assbin"))));
    }
}

TEST_F(SceneResourceTest, MeshWithNothingToPaintOnIsRefused)
{
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n"},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\n"},
        {"flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(writeFile(path(name), c.text));
        const auto scene = loaded(url(name), ResourceScene::Normalize);
        QString message;
        EXPECT_FALSE(scene->loadResult(&message));
        EXPECT_TRUE(message.contains(QStringLiteral("The mesh '%1' has nothing to paint on").arg(path(name))))
            << message.toStdString();
    }
    // One triangle with an area is enough.
    ASSERT_TRUE(writeFile(path(QStringLiteral("one.obj")), "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 4\n"));
    QString message;
    EXPECT_TRUE(loaded(url(QStringLiteral("one.obj")), ResourceScene::Normalize)->loadResult(&message))
        << message.toStdString();
}

TEST_F(SceneResourceTest, MessagesNameTheFileAsItWasWritten)
{
    const QString name = QStringLiteral("my meshes #1/caf\u00e9 50%.obj");
    ASSERT_TRUE(writeFile(path(name), QByteArray(64, '\xfe')));
    const auto scene = loaded(url(name), ResourceScene::Normalize);
    QString message;
    EXPECT_FALSE(scene->loadResult(&message));
    EXPECT_TRUE(message.contains(path(name))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1Char('%') + QStringLiteral("20"))) << message.toStdString();
}

// A scene whose project goes away ends its read at once, however long the
// read would take.
TEST_F(SceneResourceTest, CancelledLoadEndsWithAnError)
{
    auto scene = std::make_unique<ResourceScene>(QStringLiteral("imported_scene"), writeBox(QStringLiteral("box.obj")), nullptr);
    scene->setImportSettings(ResourceScene::Normalize, 6, {});
    ASSERT_TRUE(scene->initialize());
    scene->cancelLoad();
    scene->load();
    QString message;
    EXPECT_FALSE(scene->loadResult(&message));
    EXPECT_TRUE(message.endsWith(QStringLiteral("cannot be read: reading it was cancelled"))) << message.toStdString();
    EXPECT_EQ(scene->scene(), nullptr);
}

TEST_F(SceneResourceTest, ReplacementKeepingStrokesMustOverlapAndMatchScale)
{
    const struct {
        const char* name;
        float offset;
        float scale;
        bool accepted;
        const char* sentence;
    } cases[] = {
        {"same", 0.0f, 1.0f, true, ""},
        {"far", 50.0f, 1.0f, false, "does not overlap"},
        {"huge", 0.0f, 6.0f, false, "scales do not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous scene was normalised from the box at scale 1.
        const MetaValues previous{{SceneMetaData::kPreNormalizationCenter, QVector3D(2.0f, 1.5f, 1.5f)},
                                   {SceneMetaData::kPreNormalizationRadius, 1.0f},
                                   {SceneMetaData::kOldSceneBbCenter, QVector3D()},
                                   {SceneMetaData::kOldSceneBbRadius, 1.0f}};
        const auto scene = loaded(writeBox(QString::fromLatin1(c.name) + ".obj", c.offset, c.scale),
                                  ResourceScene::ReplaceKeepingStrokes, previous);
        QString message;
        EXPECT_EQ(scene->loadResult(&message), c.accepted);
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.sentence))) << message.toStdString();
    }
}

TEST_F(SceneResourceTest, ZeroRadiusHandedOverLeavesCoordinatesUnscaled)
{
    const MetaValues previous{{SceneMetaData::kPreNormalizationCenter, QVector3D()},
                               {SceneMetaData::kPreNormalizationRadius, 0.0f},
                               {SceneMetaData::kOldSceneBbCenter, QVector3D(2.0f, 1.5f, 1.5f)},
                               {SceneMetaData::kOldSceneBbRadius, 1.0f}};
    const auto scene = loaded(writeBox(QStringLiteral("box.obj")), ResourceScene::ReplaceKeepingStrokes, previous);
    ASSERT_TRUE(scene->loadResult(nullptr));
    EXPECT_NEAR(scene->boundingBoxRadius(), 1.0f, 1e-5f);
    EXPECT_NEAR(scene->boundingBoxCenter()[0], 2.0f, 1e-5f);
}

TEST(SceneFormatsTest, SuffixesAndPatterns)
{
    EXPECT_EQ(supportedMeshFormatsText(),
              QStringLiteral("*.fbx *.abc *.obj *.dae *.ply *.gltf *.glb *.usd *.usda *.usdc and *.usdz"));
    EXPECT_EQ(meshFormatsText({QStringLiteral("obj")}), QStringLiteral("*.obj"));
    EXPECT_EQ(meshFormatsText({}), QString());
    const std::pair<const char*, bool> files[] = {
        {"Mesh.FBX", true}, {"a.b.usdz", true}, {"mesh.fbx.bak", false}, {"obj", false}, {"dir/x.Obj", true}};
    for (const auto& [name, supported] : files)
        EXPECT_EQ(ResourceScene::isSupportedFile(QFileInfo(QString::fromLatin1(name))), supported) << name;
}

} // namespace
} // namespace Zdk
