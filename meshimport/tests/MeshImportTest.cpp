#include "MeshFixtures.h"
#include "MeshImportTestSupport.h"

#include "meshimport/ImportedScene.h"
#include "meshimport/PbrMaterialInputs.h"
#include "meshimport/ZdkAssimpIOSystem.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/Hdf5Archive.h"

#include <assimp/Exporter.hpp>
#include <assimp/SceneCombiner.h>
#include <assimp/cexport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QDirIterator>

#include <cstring>
#include <functional>
#include <map>
#include <random>

namespace Zdk {
namespace {

using namespace MeshImportTesting;

std::uint32_t triangleCount(const aiScene& scene)
{
    std::uint32_t count = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        count += scene.mMeshes[m]->mNumFaces;
    return count;
}

QString materialName(const aiMaterial& material)
{
    aiString name;
    material.Get(AI_MATKEY_NAME, name);
    return QString::fromUtf8(name.C_Str());
}

bool entryExists(const QUrl& url)
{
    const AbstractArchive* archive = AbstractArchive::findArchive(url);
    return archive != nullptr && archive->containsPath(url);
}

// Gives the scene the images as compressed embedded textures ("*0", "*1"...)
// under the semantics of its first material, as a GLB carries them.
void embedImages(aiScene& scene, const std::vector<std::pair<aiTextureType, QByteArray>>& images)
{
    scene.mNumTextures = unsigned(images.size());
    scene.mTextures = new aiTexture*[images.size()];
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QByteArray& bytes = images[i].second;
        auto* texture = new aiTexture;
        texture->mWidth = unsigned(bytes.size());
        texture->mHeight = 0;
        texture->pcData = new aiTexel[(bytes.size() + 3) / 4];
        std::memcpy(texture->pcData, bytes.constData(), std::size_t(bytes.size()));
        std::strcpy(texture->achFormatHint, "png");
        scene.mTextures[i] = texture;
        const aiString reference(std::string("*") + std::to_string(i));
        scene.mMaterials[0]->AddProperty(&reference, AI_MATKEY_TEXTURE(images[i].first, 0));
    }
}

enum class ArchiveKind { Folder, Hdf5 };

// Every fixture mesh is made once in a folder (GLB and FBX by assimp's own
// exporters, writing through the archives), then placed in the archive kind
// under test.
class MeshImportTest : public ArchiveFixture {
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        files_ = {
            {"obj/cube.obj", objText()},
            {"obj/cube.mtl", mtlText()},
            {"obj/textures/wood_albedo.png", pngBytes(Qt::darkYellow)},
            {"gltf/tri.gltf", gltfText(QStringLiteral("tri.bin"))},
            {"gltf/tri.bin", triangleBuffer()},
            {"gltf/tex.png", pngBytes(Qt::red)},
            {"gltf/mr.png", pngBytes(Qt::green)},
        };
        for (const auto& [name, bytes] : files_)
            ASSERT_TRUE(writeFile(path(QString::fromStdString(name)), bytes));
        files_["glb/tri.glb"] = exported("gltf/tri.gltf", 0, "glb2", "glb/tri.glb", [this](aiScene& scene) {
            embedImages(scene, {{aiTextureType_BASE_COLOR, files_["gltf/tex.png"]}, {aiTextureType_UNKNOWN, files_["gltf/mr.png"]}});
        });
        files_["fbx/cube.fbx"] = exported("obj/cube.obj", aiProcess_Triangulate, "fbxa", "fbx/cube.fbx");
    }

    // Imports `source`, exports it as `format` to `target` through the
    // archive I/O and returns the bytes written.
    QByteArray exported(const char* source, std::uint32_t steps, const char* format, const char* target,
                        const std::function<void(aiScene&)>& edit = {})
    {
        QString error;
        std::unique_ptr<ImportedScene> scene = importScene(url(QString::fromUtf8(source)), {steps}, error);
        EXPECT_NE(scene, nullptr) << error.toStdString();
        if (!scene)
            return {};
        QDir().mkpath(QFileInfo(path(QString::fromUtf8(target))).absolutePath());
        Assimp::Exporter exporter;
        exporter.SetIOHandler(makeAssimpIOSystem().release());
        const QByteArray name = url(QString::fromUtf8(target)).toEncoded();
        aiScene* copy = nullptr;
        aiCopyScene(&scene->scene(), &copy);
        std::unique_ptr<aiScene> owned(copy);
        if (edit)
            edit(*copy);
        EXPECT_EQ(exporter.Export(copy, format, name.constData()), aiReturn_SUCCESS)
            << exporter.GetErrorString();
        QFile written(path(QString::fromUtf8(target)));
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return written.readAll();
    }

    // The URL of `name` as placed in an archive of the kind.
    QUrl place(ArchiveKind kind, const std::string& name)
    {
        if (kind == ArchiveKind::Folder)
            return url(QString::fromStdString(name));
        if (!project_) {
            project_ = std::make_unique<Hdf5Archive>(url(QStringLiteral("project.wmr")), ArchiveAccessMode::ReadWrite);
            EXPECT_TRUE(project_->registerArchive());
            for (const auto& [entry, bytes] : files_) {
                ArchiveDevice device(project_.get(), project_->entryUrl(QUrl(QStringLiteral("meshes/") + QString::fromStdString(entry))),
                                     QIODevice::WriteOnly);
                EXPECT_TRUE(device.isOpen());
                EXPECT_EQ(device->write(bytes), bytes.size());
                device.close();
            }
        }
        return project_->entryUrl(QUrl(QStringLiteral("meshes/") + QString::fromStdString(name)));
    }

    std::map<std::string, QByteArray> files_;
    std::unique_ptr<Hdf5Archive> project_;
};

class MeshImportFromArchive : public MeshImportTest, public ::testing::WithParamInterface<ArchiveKind> {};

TEST_P(MeshImportFromArchive, ObjWithMaterialLibraryAndTexture)
{
    const QUrl mesh = place(GetParam(), "obj/cube.obj");
    QString error;
    std::unique_ptr<ImportedScene> imported = importScene(mesh, {aiProcess_Triangulate}, error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    const aiScene& scene = imported->scene();
    ASSERT_EQ(scene.mNumMeshes, 1u);
    EXPECT_EQ(triangleCount(scene), 3u);
    // The quad became two triangles of one polygon.
    EXPECT_EQ(imported->polygonStarts(0), (PolygonStarts{true, false, true}));
    EXPECT_EQ(imported->meshCollection().polygonFaceRange(1), std::make_pair(0u, 2u));

    const aiMaterial& material = *scene.mMaterials[scene.mMeshes[0]->mMaterialIndex];
    EXPECT_EQ(materialName(material), QStringLiteral("wood"));
    aiColor3D diffuse;
    ASSERT_EQ(material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse), aiReturn_SUCCESS) << "the MTL file was read";
    EXPECT_FLOAT_EQ(diffuse.g, 0.6f);
    const PbrMaterialInputs inputs = readPbrMaterialInputs(scene, mesh, material);
    ASSERT_TRUE(inputs.baseColor);
    EXPECT_EQ(inputs.baseColor->path, QStringLiteral("textures/wood_albedo.png"));
    ASSERT_EQ(inputs.baseColor->reference.kind, TextureReference::File);
    EXPECT_TRUE(entryExists(inputs.baseColor->reference.url)) << inputs.baseColor->reference.url.toString().toStdString();
}

TEST_P(MeshImportFromArchive, GltfWithExternalBufferAndImages)
{
    const QUrl mesh = place(GetParam(), "gltf/tri.gltf");
    QString error;
    std::unique_ptr<ImportedScene> imported = importScene(mesh, {aiProcess_Triangulate}, error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    const aiScene& scene = imported->scene();
    ASSERT_EQ(triangleCount(scene), 1u);
    EXPECT_EQ(scene.mMeshes[0]->mVertices[1], aiVector3D(1, 0, 0));

    const aiMaterial& material = *scene.mMaterials[scene.mMeshes[0]->mMaterialIndex];
    const PbrMaterialInputs inputs = readPbrMaterialInputs(scene, mesh, material);
    ASSERT_TRUE(inputs.baseColor);
    ASSERT_TRUE(inputs.metallicRoughness);
    EXPECT_EQ(inputs.baseColor->path, QStringLiteral("tex.png"));
    EXPECT_EQ(inputs.metallicRoughness->path, QStringLiteral("mr.png"));
    EXPECT_TRUE(entryExists(inputs.baseColor->reference.url));
    EXPECT_TRUE(entryExists(inputs.metallicRoughness->reference.url));
    ASSERT_TRUE(inputs.roughnessFactor && inputs.metallicFactor && inputs.baseColorFactor);
    EXPECT_FLOAT_EQ(*inputs.roughnessFactor, 0.5f);
    EXPECT_FLOAT_EQ(*inputs.metallicFactor, 0.25f);
    EXPECT_FLOAT_EQ(inputs.baseColorFactor->g, 0.5f);
}

TEST_P(MeshImportFromArchive, GlbWithEmbeddedImages)
{
    const QUrl mesh = place(GetParam(), "glb/tri.glb");
    QString error;
    std::unique_ptr<ImportedScene> imported = importScene(mesh, {aiProcess_Triangulate}, error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    const aiScene& scene = imported->scene();
    ASSERT_EQ(triangleCount(scene), 1u);
    const aiMaterial& material = *scene.mMaterials[scene.mMeshes[0]->mMaterialIndex];
    const PbrMaterialInputs inputs = readPbrMaterialInputs(scene, mesh, material);
    ASSERT_TRUE(inputs.baseColor);
    ASSERT_TRUE(inputs.metallicRoughness);
    ASSERT_EQ(inputs.baseColor->reference.kind, TextureReference::Embedded) << inputs.baseColor->path.toStdString();
    ASSERT_EQ(inputs.metallicRoughness->reference.kind, TextureReference::Embedded);
    EXPECT_NE(inputs.baseColor->reference.embeddedIndex, inputs.metallicRoughness->reference.embeddedIndex);
    const aiTexture& texture = *scene.mTextures[inputs.baseColor->reference.embeddedIndex];
    EXPECT_EQ(texture.mHeight, 0u) << "compressed image bytes";
    EXPECT_STREQ(texture.achFormatHint, "png");
    ASSERT_TRUE(inputs.roughnessFactor);
    EXPECT_FLOAT_EQ(*inputs.roughnessFactor, 0.5f);
}

TEST_P(MeshImportFromArchive, FbxWrittenByAssimp)
{
    const QUrl mesh = place(GetParam(), "fbx/cube.fbx");
    QString error;
    std::unique_ptr<ImportedScene> imported = importScene(mesh, {aiProcess_Triangulate}, error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(triangleCount(imported->scene()), 3u);
    ASSERT_GE(imported->scene().mNumMaterials, 1u);
    bool found = false;
    for (unsigned i = 0; i < imported->scene().mNumMaterials; ++i)
        found = found || materialName(*imported->scene().mMaterials[i]) == QStringLiteral("wood");
    EXPECT_TRUE(found);
    EXPECT_GT(imported->unitScale(), 0.0f);
}

TEST_F(MeshImportTest, TruncatedGlbIsRefusedBeforeParsing)
{
    const QByteArray glb = files_["glb/tri.glb"];
    for (const int size : {12, 20, int(glb.size()) / 2, int(glb.size()) - 1}) {
        ASSERT_TRUE(writeFile(path(QStringLiteral("cut/tri.glb")), glb.left(size)));
        QString error;
        EXPECT_EQ(importScene(url(QStringLiteral("cut/tri.glb")), {}, error), nullptr) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshImportFromArchive, ::testing::Values(ArchiveKind::Folder, ArchiveKind::Hdf5),
                         [](const auto& info) { return info.param == ArchiveKind::Folder ? "Folder" : "Hdf5"; });

TEST_F(MeshImportTest, ProjectOwnStepsAreNotHandedToAssimp)
{
    QString error;
    const std::uint32_t steps = aiProcess_Triangulate | kProjectOwnSteps;
    std::unique_ptr<ImportedScene> imported = importScene(url(QStringLiteral("obj/cube.obj")), {steps}, error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(imported->pendingProjectSteps(), kProjectOwnSteps);
    // 0x8000000 is assimp's FlipUVs: the texture coordinates stay as written.
    EXPECT_FLOAT_EQ(imported->scene().mMeshes[0]->mTextureCoords[0][0].y, 0.0f);
    // 0x10000000 is assimp's SplitByBoneCount, which would drop the polygon record.
    EXPECT_EQ(imported->polygonStarts(0), (PolygonStarts{true, false, true}));
}

TEST_F(MeshImportTest, ReorderingStepsLeaveEveryTriangleItsOwnPolygon)
{
    QString error;
    std::unique_ptr<ImportedScene> imported =
        importScene(url(QStringLiteral("obj/cube.obj")), {aiProcess_Triangulate | aiProcess_ImproveCacheLocality}, error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(imported->polygonStarts(0), (PolygonStarts{true, true, true}));
}

struct HostileCase {
    const char* name;
    const char* file;
    QByteArray bytes;
    // A message the error or the developer log must hold.
    const char* expected;
};

class HostileMeshes : public MeshImportTest, public ::testing::WithParamInterface<HostileCase> {};

QByteArray garbage(int size)
{
    std::mt19937 random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

TEST_P(HostileMeshes, ImportFailsWithAClearError)
{
    const HostileCase& c = GetParam();
    // A valid buffer beside the mesh folder: refusing it is no accident of a missing file.
    ASSERT_TRUE(writeFile(path(QStringLiteral("hostile/outside.bin")), triangleBuffer()));
    ASSERT_TRUE(writeFile(path(QStringLiteral("hostile/inner/deeper/") + QString::fromUtf8(c.file)), c.bytes));
    MessageCapture messages;
    QString error;
    std::unique_ptr<ImportedScene> imported = importScene(
        url(QStringLiteral("hostile/inner/deeper/") + QString::fromUtf8(c.file)), {aiProcess_Triangulate}, error);
    EXPECT_EQ(imported, nullptr);
    EXPECT_FALSE(error.isEmpty());
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_TRUE(error.contains(expected) || messages.contains(expected))
        << error.toStdString() << "\n" << messages.messages().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileMeshes,
    ::testing::Values(
        HostileCase{"EmptyFile", "empty.obj", QByteArray(), "is empty"},
        HostileCase{"TruncatedObj", "truncated.obj", "v 0 0 0\nv 1 0 0\nv 0 1\nf 1 2", "Failed to import"},
        HostileCase{"FaceIndexOutOfRange", "range.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "Failed to import"},
        HostileCase{"BufferClimbingToEtcPasswd", "escape.gltf", gltfText(QStringLiteral("../../etc/passwd")),
                    "Refused to read"},
        HostileCase{"BufferBesideTheMeshFolder", "beside.gltf", gltfText(QStringLiteral("../../outside.bin")),
                    "Refused to read"},
        HostileCase{"AbsoluteBufferPath", "absolute.gltf", gltfText(QStringLiteral("/etc/passwd")), "Failed to import"},
        HostileCase{"GarbageNamedGlb", "garbage.glb", garbage(4096), "Failed to import"},
        HostileCase{"GlbMagicThenGarbage", "magic.glb", QByteArray("glTF\x02\0\0\0", 8) + garbage(100), "truncated or damaged"},
        // Found by fuzzing: assimp reads past a JSON chunk longer than the file.
        HostileCase{"GlbChunkLongerThanFile", "short.glb",
                    QByteArray("glTF\x02\0\0\0\x80\x03\0\0\x34\x03\0\0JSON{\"asset\":{\"version\":\"2.0\"}}", 48),
                    "truncated or damaged"},
        HostileCase{"GlbNamedObj", "glb_inside.obj", QByteArray("glTF\x02\0\0\0\xff\xff\xff\xff", 12), "truncated or damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshImportTest, MaterialLibraryOutsideTheFolderIsNotRead)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("lib/secret.mtl")), "newmtl secret\nKd 1 0 0\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("lib/meshes/a.obj")),
                          "mtllib ../secret.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl secret\nf 1 2 3\n"));
    MessageCapture messages;
    QString error;
    std::unique_ptr<ImportedScene> imported = importScene(url(QStringLiteral("lib/meshes/a.obj")), {}, error);
    EXPECT_TRUE(messages.contains(QStringLiteral("Refused to read")));
    if (imported) {
        const aiMaterial& material = *imported->scene().mMaterials[imported->scene().mMeshes[0]->mMaterialIndex];
        aiColor3D diffuse(0, 0, 0);
        material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        EXPECT_NE(diffuse, aiColor3D(1, 0, 0)) << "the refused library was read";
    }
}

TEST_F(MeshImportTest, TexturePathsOutsideTheFolderAreRefused)
{
    const QUrl mesh = url(QStringLiteral("obj/cube.obj"));
    MessageCapture messages;
    for (const char* path : {"../secret.png", "/etc/passwd", "C:\\Windows\\win.ini", "..\\..\\secret.png",
                             "file:///etc/passwd", "textures/%2E%2E/%2E%2E/secret.png"}) {
        EXPECT_EQ(resolveReferencedFile(mesh, QString::fromUtf8(path)).kind, TextureReference::Invalid) << path;
    }
    EXPECT_TRUE(messages.contains(QStringLiteral("Refused to read")));
    const TextureReference inside = resolveReferencedFile(mesh, QStringLiteral("textures\\wood_albedo.png"));
    ASSERT_EQ(inside.kind, TextureReference::File);
    EXPECT_TRUE(entryExists(inside.url));
}

TEST_F(MeshImportTest, MissingAndInvalidFilesAreReported)
{
    QString error;
    EXPECT_EQ(importScene(url(QStringLiteral("none/nothing.obj")), {}, error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot find"))) << error.toStdString();
    EXPECT_EQ(importScene(QUrl(QStringLiteral("relative/mesh.obj")), {}, error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("Invalid mesh URL"))) << error.toStdString();
}

} // namespace
} // namespace Zdk
