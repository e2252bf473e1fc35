// Damaged copies of a small mesh in every format the New project dialog
// offers go through the scene import a new project makes: each gives a
// scene or an error naming the file, never a crash or a wait without end.
#include "meshimport/tests/MeshImportTestSupport.h"
#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneFormats.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace Zdk {
namespace {

using MeshImportTesting::ArchiveFixture;
using MeshImportTesting::writeFile;

// Two quads in two materials, with texture coordinates and normals.
std::unique_ptr<aiScene> sampleScene()
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("root");
    scene->mNumMaterials = 2;
    scene->mMaterials = new aiMaterial*[2]{new aiMaterial, new aiMaterial};
    const aiString names[2] = {aiString("wood"), aiString("iron")};
    scene->mNumMeshes = 2;
    scene->mMeshes = new aiMesh*[2];
    for (unsigned m = 0; m < 2; ++m) {
        scene->mMaterials[m]->AddProperty(&names[m], AI_MATKEY_NAME);
        auto* mesh = new aiMesh;
        scene->mMeshes[m] = mesh;
        mesh->mName = names[m];
        mesh->mMaterialIndex = m;
        mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
        mesh->mNumVertices = 4;
        const float x = float(m);
        mesh->mVertices = new aiVector3D[4]{{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
        mesh->mNormals = new aiVector3D[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->mTextureCoords[0] = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->mNumUVComponents[0] = 2;
        mesh->mNumFaces = 1;
        mesh->mFaces = new aiFace[1];
        mesh->mFaces[0].mNumIndices = 4;
        mesh->mFaces[0].mIndices = new unsigned[4]{0, 1, 2, 3};
    }
    scene->mRootNode->mNumMeshes = 2;
    scene->mRootNode->mMeshes = new unsigned[2]{0, 1};
    return scene;
}

// Every way a file gets damaged in transit: cut anywhere, or one byte changed.
QList<QPair<QString, QByteArray>> damagedCopies(const QByteArray& bytes)
{
    QList<QPair<QString, QByteArray>> copies;
    const qsizetype size = bytes.size();
    for (const qsizetype length : {qsizetype(0), qsizetype(1), size / 8, size / 4, size / 2, size * 3 / 4, size - 1})
        copies.append({QStringLiteral("cut to %1 bytes").arg(length), bytes.left(length)});
    for (int step = 0; step < 12; ++step) {
        const int at = int(step < 4 ? step * 5 : size * (step - 3) / 9);
        QByteArray flipped = bytes;
        flipped[at] = char(flipped[at] ^ 0xff);
        copies.append({QStringLiteral("byte %1 flipped").arg(at), flipped});
    }
    return copies;
}

class DamagedMeshFilesTest : public ArchiveFixture {
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        // Damaged files must not hold the test up for a default limit's minute.
        ResourceScene::setReadLimits(HelperLimits{std::chrono::seconds(10), std::uint64_t(1) << 30});
    }
    void TearDown() override { ResourceScene::setReadLimits(std::nullopt); }

    // Writes the sample with assimp's exporter into its own folder; the
    // name of the main file.
    QString exported(const char* format, const QString& name)
    {
        const QString folder = path(QString::fromLatin1(format));
        EXPECT_TRUE(QDir().mkpath(folder));
        const std::unique_ptr<aiScene> scene = sampleScene();
        Assimp::Exporter exporter;
        EXPECT_EQ(exporter.Export(scene.get(), format, (folder + QLatin1Char('/') + name).toStdString()), aiReturn_SUCCESS)
            << format << ": " << exporter.GetErrorString();
        return QString::fromLatin1(format) + QLatin1Char('/') + name;
    }

    // Loads the file as a new project does; "" when it gave a scene, else the message.
    QString importMessage(const QString& relative)
    {
        ResourceScene scene(QStringLiteral("imported_scene"), url(relative), nullptr);
        scene.setImportSettings(ResourceScene::Normalize, ResourceScene::UvTileStep, {});
        EXPECT_TRUE(scene.initialize());
        scene.load();
        QString message;
        if (scene.loadResult(&message))
            return {};
        return message.isEmpty() ? QStringLiteral("<an empty message>") : message;
    }
};

TEST_F(DamagedMeshFilesTest, EveryOfferedFormatGivesASceneOrAnErrorNamingTheFile)
{
    QStringList samples = {exported("obj", QStringLiteral("sample.obj")),  exported("ply", QStringLiteral("sample.ply")),
                           exported("plyb", QStringLiteral("sample.ply")), exported("fbxa", QStringLiteral("sample.fbx")),
                           exported("collada", QStringLiteral("sample.dae")), exported("gltf2", QStringLiteral("sample.gltf")),
                           exported("glb2", QStringLiteral("sample.glb"))};
    // Formats assimp cannot read at all are offered too.
    for (const QString suffix : {QStringLiteral("abc"), QStringLiteral("usd"), QStringLiteral("usda"), QStringLiteral("usdc"),
                                 QStringLiteral("usdz")}) {
        const QString name = QStringLiteral("other/sample.") + suffix;
        ASSERT_TRUE(writeFile(path(name), "#usda 1.0\ndef Mesh \"sample\" {}\n"));
        samples << name;
    }
    QStringList offered;
    for (const QString& sample : samples)
        offered << QFileInfo(sample).suffix();
    offered.removeDuplicates();
    offered.sort();
    QStringList supported = supportedMeshSuffixes();
    supported.sort();
    EXPECT_EQ(offered, supported);

    for (const QString& sample : samples) {
        QFile file(path(sample));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        file.close();
        const bool readable = !sample.startsWith(QStringLiteral("other/"));
        EXPECT_EQ(importMessage(sample).isEmpty(), readable) << sample.toStdString();

        for (const auto& [damage, bytes] : damagedCopies(original)) {
            ASSERT_TRUE(writeFile(path(sample), bytes));
            const QString message = importMessage(sample);
            EXPECT_TRUE(message.isEmpty() || message.contains(path(sample)))
                << sample.toStdString() << ", " << damage.toStdString() << ": " << message.toStdString();
        }
        ASSERT_TRUE(writeFile(path(sample), original));
    }
}

} // namespace
} // namespace Zdk
